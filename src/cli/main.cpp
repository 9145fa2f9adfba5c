#include "cli/console.h"
#include "cli/deletecli.h"
#include "cli/replacecli.h"
#include "cli/restorecli.h"
#include "cli/searchcli.h"
#include "cli/settingscommand.h"
#include "cli/undocli.h"
#include "commands/interruptedwork.h"
#include "core/programversion.h"
#include "platform/commandline.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::cli;

namespace {

QString MainUsage()
{
    return u"usage: quarrix-cli COMMAND [ARGS]\n"
           "commands:\n"
           "  search [OPTIONS] DIR...   list the files that match masks and a search string\n"
           "  replace [OPTIONS] DIR...  replace the search string in the files found\n"
           "  delete [OPTIONS] DIR...   delete the files found (to the trash by default)\n"
           "  restore FILE...           swap files with their backup copies\n"
           "  undo [RUN] [--yes]        take back a replace or delete run (--list: the runs)\n"
           "  settings COMMAND ...      export, save, load, search, get, set or delete settings\n"
           "  --version                 print the program's name and version\n"
           "run 'quarrix-cli COMMAND --help' for the options of a command"_s;
}

int RunCommand(QStringList arguments)
{
    if (arguments.size() < 2)
        return Console::UsageError(u"no command given"_s, MainUsage());
    const QString command = arguments.takeAt(1);
    if (command == u"search"_s)
        return SearchCli::Run(arguments);
    if (command == u"replace"_s)
        return ReplaceCli::Run(arguments);
    if (command == u"delete"_s)
        return DeleteCli::Run(arguments);
    if (command == u"restore"_s)
        return RestoreCli::Run(arguments);
    if (command == u"undo"_s)
        return UndoCli::Run(arguments);
    if (command == u"settings"_s)
        return SettingsCommand::Run(arguments);
    if (command == u"--version"_s) {
        Console::Out(quarrix::program::VersionLine().toUtf8() + '\n');
        return kExitOk;
    }
    if (command == u"--help"_s || command == u"-h"_s || command == u"help"_s) {
        Console::Out(MainUsage().toUtf8() + '\n');
        return kExitOk;
    }
    return Console::UsageError(u"unknown command \"%1\""_s.arg(command), MainUsage());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quarrix-cli"_s);
    // Files an earlier run left half written are put back before any command runs.
    for (const QString &line : quarrix::InterruptedWork::PutBack())
        Console::Error(line);
    return Console::ExitStatus(RunCommand(quarrix::platform::CommandLineArguments(argc, argv)));
}
