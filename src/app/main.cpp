#include "app/form1.h"
#include "app/messageboxprompt.h"
#include "commands/interruptedwork.h"
#include "platform/terminationsignals.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Quarrix"_s);
    QApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION_TEXT));
    QApplication::setDesktopFileName(u"quarrix"_s);

    // Files an earlier run left half written are put back, once the user agrees, before
    // the window can touch any file.
    quarrix::MessageBoxPrompt startupPrompt(nullptr);
    const QStringList putBack = quarrix::InterruptedWork::PutBack(&startupPrompt);
    if (!putBack.isEmpty())
        startupPrompt.Ask(putBack.join(u'\n'), quarrix::PromptButton::Ok,
                          quarrix::PromptIcon::Information);

    quarrix::TForm1 form1;
    // A logout or Ctrl+C closes the window as Exit does, so its closing steps run.
    quarrix::platform::TerminationSignals termination;
    QObject::connect(&termination, &quarrix::platform::TerminationSignals::Received, &form1,
                     [&form1] { form1.close(); });
    form1.SearchCommandLine(QApplication::arguments().mid(1));
    form1.show();
    return app.exec();
}
