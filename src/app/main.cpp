#include "app/form1.h"
#include "commands/mainwindowstate.h"
#include "core/exception.h"
#include "platform/commandline.h"
#include "platform/terminationsignals.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Quarrix"_s);
    QApplication::setApplicationVersion(quarrix::MainWindowState::VersionText());
    QApplication::setDesktopFileName(u"quarrix"_s);

    quarrix::TForm1 form1;
    // A logout or Ctrl+C closes the window as Exit does, so its closing steps run.
    quarrix::platform::TerminationSignals termination;
    QObject::connect(&termination, &quarrix::platform::TerminationSignals::Received, &form1,
                     [&form1] { form1.close(); });
    // The exact arguments: a folder whose name is not valid UTF-8 is still found.
    quarrix::IgnoreResult(
        form1.SearchCommandLine(quarrix::platform::CommandLineArguments(argc, argv).mid(1)),
        "without a folder on the command line the window starts without a search");
    form1.show();
    return app.exec();
}
