#include "app/form1.h"
#include "core/exception.h"
#include "core/programversion.h"
#include "platform/commandline.h"
#include "platform/terminal.h"
#include "platform/terminationsignals.h"

#include <QApplication>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    // Answered before the application starts, so it needs no display.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        const QByteArray line = quarrix::program::VersionLine().toUtf8() + '\n';
        return quarrix::platform::WriteAll(quarrix::platform::StandardStream::Output, line) ? 0 : 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(quarrix::program::kProductName));
    QApplication::setApplicationVersion(QString::fromUtf16(quarrix::program::kFileVersion));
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
