/*
 * Implements the replace command. It parses the shared search options plus -r, --yes, --dry-run
 * and --diff, runs the search, and leaves every file alone if the search reported a failure. A dry
 * run hands the found paths to ReplacePreviews and only prints diffs and failures. Otherwise the
 * checked rows go through ReplaceCommand in FileCommandCli::RunLoop, with a RunJournal named
 * "replace". The command reads the settings through a lambda that captures them by reference, so
 * they must outlive it; both are locals of Run.
 */
#include "cli/replacecli.h"

#include "cli/console.h"
#include "cli/diffprinter.h"
#include "cli/filecommandcli.h"
#include "cli/progressline.h"
#include "cli/searchcli.h"
#include "commands/replacecommand.h"
#include "commands/replacepreviews.h"
#include "commands/resultrowfactory.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

/// Shows what a replace would write, changing nothing: the diff of every file that would
/// change on standard output; each file the replace would fail on (unreadable, or
/// read-only) and the status line on standard error.
int DryRun(const TSearchOutcome &outcome, const ReplaceSettings &settings,
           const DiffPrinter &printer)
{
    ProgressLine progress;
    qint64 files = 0;
    qint64 hits = 0;
    qint64 failed = 0;
    QStringList paths;
    for (const ResultRow &row : outcome.rows)
        paths.append(row.FullPath());
    // Builds a diff only for files that would change; every other outcome yields empty bytes, so
    // the per-file callback gets an empty diff for them.
    const auto diffOf = [&paths, &printer](qsizetype index, const ReplacePreview &change) {
        return change.outcome == ReplaceInFileResult::Replaced ? printer.Text(paths[index], change)
                                                               : QByteArray();
    };
    ReplacePreviews::Run(
        paths, settings.searchString, settings.replaceString, settings.caseSensitive, diffOf,
        [&](qsizetype index, const ReplacePreview &change, const QByteArray &diff) {
            // paths was filled in row order, so index addresses both paths and outcome.rows.
            const QString &path = paths[index];
            progress.Show(path);
            // The progress line is cleared before each message so the message starts on a clean
            // line; files with any other outcome print nothing.
            if (change.outcome == ReplaceInFileResult::ReadFailed ||
                change.outcome == ReplaceInFileResult::WriteFailed) {
                progress.Clear();
                Console::Error(u"%1: %2"_s.arg(path, change.error));
                ++failed;
            } else if (change.outcome == ReplaceInFileResult::Replaced) {
                progress.Clear();
                Console::Out(diff);
                ++files;
                // The hit count comes from the search row, not the preview: two changed files with
                // 3 and 4 hits give 7.
                hits += outcome.rows[std::size_t(index)].subItems[siHitsCount].toLongLong();
            }
            return true;
        });
    progress.Clear();
    // For example: "2 file(s) would be replaced - 7 hit(s) count - 1 file(s) failed".
    QString status = u"%1 file(s) would be replaced - %2 hit(s) count"_s.arg(files).arg(hits);
    if (failed > 0)
        status += u" - %1 file(s) failed"_s.arg(failed);
    Console::Err(status);
    return failed > 0 ? kExitFailure : kExitOk;
}

} // namespace

QString ReplaceCli::UsageText()
{
    return u"usage: quarrix-cli replace [-m MASKS] -s TEXT -r TEXT [-c] [-n] [-o NAME=VALUE]... "
           "[--yes] [--dry-run] [--diff] DIR..."_s;
}

int ReplaceCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    SearchCli::AddSearchOptions(parser);
    parser.addOption({{u"r"_s, u"replace"_s}, u"Replace string (may be empty)."_s, u"TEXT"_s});
    FileCommandCli::AddYesOption(parser);
    parser.addOption({u"dry-run"_s, u"Write nothing: show the diff of every file that would "
                                    "change."_s});
    parser.addOption({u"diff"_s, u"Show the diff of every file replaced."_s});
    parser.addPositionalArgument(u"DIR"_s, u"Start directories."_s, u"DIR..."_s);
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    SearchArguments args;
    QString error = SearchCli::ReadSearchArguments(parser, args);
    if (error.isEmpty() && args.request.searchString.isEmpty())
        error = u"no search string given (-s)"_s;
    // Only the presence of -r is checked, not its emptiness, so -r "" replaces matches with
    // nothing.
    if (error.isEmpty() && !parser.isSet(u"replace"_s))
        error = u"no replace string given (-r)"_s;
    const bool yes = parser.isSet(u"yes"_s);
    const bool dryRun = parser.isSet(u"dry-run"_s);
    // A dry run writes nothing, so it skips the prompt check; --yes turns prompting off both in
    // this check and in the settings.
    if (error.isEmpty() && !dryRun)
        error = FileCommandCli::CheckCanAsk(args.options.PromptBeforeOverwritingFiles && !yes,
                                            u"PromptBeforeOverwritingFiles"_s);
    if (!error.isEmpty())
        return Console::UsageError(error, UsageText());

    const TSearchOutcome outcome = SearchCli::Search(args);
    // Files are changed only after a search that saw every folder it was asked to.
    if (SearchCli::ReportFailedSearch(outcome))
        return kExitFailure;
    // The real run works on CheckedRows of the outcome, while DryRun previews every row of
    // outcome.rows.
    PlainRowList rows = FileCommandCli::CheckedRows(outcome.rows);
    ReplaceSettings settings;
    settings.searchString = args.request.searchString;
    settings.replaceString = parser.value(u"replace"_s);
    settings.caseSensitive = args.request.caseSensitive;
    settings.backupBeforeOverwritingFiles = args.options.BackupBeforeOverwritingFiles;
    settings.promptBeforeOverwritingFiles = args.options.PromptBeforeOverwritingFiles && !yes;
    const DiffPrinter printer(args.request.startDirectories);
    // Returns before ReplaceCommand and the journal are created.
    if (dryRun)
        return DryRun(outcome, settings, printer);
    const ResultRowFactory cells(args.options);
    ReplaceCommand command([&settings] { return settings; },
                           [&cells](const QString &path) { return cells.HashText(path); });
    FileCommandCli::FileDone fileDone;
    if (parser.isSet(u"diff"_s)) {
        // The diff names each file, in place of the line with its path.
        command.ReportRewrites([&printer](const QString &path, const ReplacePreview &change) {
            printer.Print(path, change);
        });
        fileDone = [](const QString &) {
        };
    }
    RunJournal journal(u"replace"_s, args.request.startDirectories, command.JournalOptions());
    // The status line after the loop comes from the command's own text for the loop's totals.
    return FileCommandCli::RunLoop(
        rows, command, journal,
        [&command](const FileLoopTotals &totals) { return command.StatusAfterRun(totals); },
        fileDone);
}

} // namespace quarrix::cli
