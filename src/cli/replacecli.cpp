#include "cli/replacecli.h"

#include "cli/console.h"
#include "cli/filecommandcli.h"
#include "cli/searchcli.h"
#include "commands/replacecommand.h"
#include "commands/resultrowfactory.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

QString ReplaceCli::UsageText()
{
    return u"usage: quarrix-cli replace [-m MASKS] -s TEXT -r TEXT [-c] [-n] [-o NAME=VALUE]... "
           "[--yes] DIR..."_s;
}

int ReplaceCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    SearchCli::AddSearchOptions(parser);
    parser.addOption({{u"r"_s, u"replace"_s}, u"Replace string (may be empty)."_s, u"TEXT"_s});
    FileCommandCli::AddYesOption(parser);
    parser.addPositionalArgument(u"DIR"_s, u"Start directories."_s, u"DIR..."_s);
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    SearchArguments args;
    QString error = SearchCli::ReadSearchArguments(parser, args);
    if (error.isEmpty() && args.request.searchString.isEmpty())
        error = u"no search string given (-s)"_s;
    if (error.isEmpty() && !parser.isSet(u"replace"_s))
        error = u"no replace string given (-r)"_s;
    const bool yes = parser.isSet(u"yes"_s);
    if (error.isEmpty())
        error = FileCommandCli::CheckCanAsk(args.options.PromptBeforeOverwritingFiles && !yes,
                                            u"PromptBeforeOverwritingFiles"_s);
    if (!error.isEmpty())
        return Console::UsageError(error, UsageText());

    const TSearchOutcome outcome = SearchCli::Search(args);
    // Files are changed only after a search that saw every folder it was asked to.
    if (SearchCli::ReportFailedSearch(outcome))
        return kExitFailure;
    PlainRowList rows = FileCommandCli::CheckedRows(outcome.rows);
    ReplaceSettings settings;
    settings.searchString = args.request.searchString;
    settings.replaceString = parser.value(u"replace"_s);
    settings.caseSensitive = args.request.caseSensitive;
    settings.backupBeforeOverwritingFiles = args.options.BackupBeforeOverwritingFiles;
    settings.promptBeforeOverwritingFiles = args.options.PromptBeforeOverwritingFiles && !yes;
    const ResultRowFactory cells(args.options);
    ReplaceCommand command([&settings] { return settings; },
                           [&cells](const QString &path) { return cells.HashText(path); });
    return FileCommandCli::RunLoop(rows, command, [&command](const FileLoopTotals &totals) {
        return command.StatusAfterRun(totals);
    });
}

} // namespace quarrix::cli
