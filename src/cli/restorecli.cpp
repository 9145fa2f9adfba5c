/*
 * Restores each named file through FileRestore, printing each restored path on standard output and
 * each failure on standard error.
 */
#include "cli/restorecli.h"

#include "cli/console.h"
#include "commands/filerestore.h"
#include "platform/codepage.h"

#include <QCommandLineParser>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

QString RestoreCli::UsageText()
{
    return u"usage: quarrix-cli restore FILE..."_s;
}

int RestoreCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({{u"h"_s, u"help"_s}, u"Show this help."_s});
    parser.addPositionalArgument(u"FILE"_s, u"Files to swap with their backup copy."_s,
                                 u"FILE..."_s);
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    // Giving no FILE is a usage error.
    if (parser.positionalArguments().isEmpty())
        return Console::UsageError(u"no file given"_s, UsageText());

    int status = kExitOk;
    // A failure does not stop the loop: later files are still tried, and the exit status is
    // failure once any file fails.
    for (const QString &path : parser.positionalArguments()) {
        QString error;
        if (FileRestore::Restore(path, &error)) {
            // The path is encoded in the system code page before it is written.
            Console::Out(platform::AnsiEncode(path + u'\n'));
            continue;
        }
        Console::Error(u"%1: %2"_s.arg(path, error));
        Console::Err(u"Restore failed."_s);
        status = kExitFailure;
    }
    return status;
}

} // namespace quarrix::cli
