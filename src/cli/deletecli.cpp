#include "cli/deletecli.h"

#include "cli/console.h"
#include "cli/filecommandcli.h"
#include "cli/searchcli.h"
#include "commands/deletecommand.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

QString DeleteCli::UsageText()
{
    return u"usage: quarrix-cli delete [-m MASKS] [-s TEXT] [-c] [-n] [-o NAME=VALUE]... "
           "[--permanent] [--yes] DIR..."_s;
}

int DeleteCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    SearchCli::AddSearchOptions(parser);
    parser.addOption({u"permanent"_s, u"Delete for good instead of moving to the trash."_s});
    FileCommandCli::AddYesOption(parser);
    parser.addPositionalArgument(u"DIR"_s, u"Start directories."_s, u"DIR..."_s);
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    SearchArguments args;
    QString error = SearchCli::ReadSearchArguments(parser, args);
    const bool yes = parser.isSet(u"yes"_s);
    if (error.isEmpty())
        error = FileCommandCli::CheckCanAsk(args.options.PromptBeforeDeletingFiles && !yes,
                                            u"PromptBeforeDeletingFiles"_s);
    if (!error.isEmpty())
        return Console::UsageError(error, UsageText());

    const TSearchOutcome outcome = SearchCli::Search(args);
    // Files are changed only after a search that saw every folder it was asked to.
    if (SearchCli::ReportFailedSearch(outcome))
        return kExitFailure;
    PlainRowList rows = FileCommandCli::CheckedRows(outcome.rows);
    DeleteSettings settings;
    settings.promptBeforeDeletingFiles = args.options.PromptBeforeDeletingFiles && !yes;
    settings.useRecycleBinWhenDeletingFiles =
        args.options.UseRecycleBinWhenDeletingFiles && !parser.isSet(u"permanent"_s);
    DeleteCommand command([&settings] { return settings; });
    RunJournal journal(u"delete"_s, args.request.startDirectories, command.JournalOptions());
    return FileCommandCli::RunLoop(rows, command, journal, DeleteCommand::StatusText);
}

} // namespace quarrix::cli
