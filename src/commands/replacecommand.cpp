#include "commands/replacecommand.h"

#include "commands/backupcopy.h"
#include "commands/runstore.h"
#include "core/pathhelpers.h"
#include "platform/fileops.h"
#include "search/wildcardpattern.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

ReplaceCommand::ReplaceCommand(SettingsSource settings, FileHash fileHash)
    : m_settings(std::move(settings)), m_fileHash(std::move(fileHash))
{}

void ReplaceCommand::ReportRewrites(Rewritten rewritten)
{
    m_rewritten = std::move(rewritten);
}

QString ReplaceCommand::Question(const QString &path) const
{
    return u"Do you want to overwrite \""_s + path + u"\"?"_s;
}

bool ReplaceCommand::PromptEnabled() const
{
    return m_settings().promptBeforeOverwritingFiles;
}

namespace {

// The backup copy made before the file is rewritten; empty when none is made. A
// read-only file is never rewritten and needs no copy; a copy would also inherit its
// read-only mode and refuse to be replaced by the next backup.
QString BackupCopyFor(const ReplaceSettings &settings, const QString &path)
{
    const bool backedUp = settings.backupBeforeOverwritingFiles && platform::IsWritableByUser(path);
    return backedUp ? PathHelpers::BackupFileName(path) : QString();
}

// The backup and the rewrite of one file; reads nothing but its arguments, so it may run
// on any thread. Nothing for a file that vanished since the search: it has nothing to
// back up or to change. `journalCopy` is where the run's journal needs the old content
// when no backup copy keeps it.
std::optional<ReplaceInFileResult> RewriteFile(const ReplaceSettings &settings, const QString &path,
                                               const QString &journalCopy)
{
    const auto status = platform::StatusOf(path);
    if (!status || status->isDirectory)
        return std::nullopt;
    // The backup is made only once the text is known to change: a file that would stay
    // as it is keeps its backup from an earlier run, the only copy of its older text.
    // Replacing without the safety copy the user asked for would lose the old text for
    // good on the next mistake, so a file whose copy fails stays as it is.
    const QString backupCopy = BackupCopyFor(settings, path);
    const QString copyOfOld = backupCopy.isEmpty() ? journalCopy : backupCopy;
    const auto keepOld = [&](QString *keepError) {
        if (!backupCopy.isEmpty())
            return BackupCopy::Make(path, keepError);
        return journalCopy.isEmpty() || RunStore::KeepAt(path, journalCopy, keepError);
    };
    ReplaceInFileResult result =
        TextReplace::ReplaceInFile(path, settings.searchString, settings.replaceString,
                                   settings.caseSensitive, keepOld, copyOfOld);
    if (!journalCopy.isEmpty() && result.outcome != ReplaceInFileResult::Replaced)
        RunStore::Detach(path, journalCopy);
    return result;
}

} // namespace

FileOutcome ReplaceCommand::Process(ResultRow &row, const QString &path, QString *error)
{
    const ReplaceSettings settings = m_settings();
    const ReplacePreview change =
        m_rewritten ? TextReplace::PreviewInFile(path, settings.searchString,
                                                 settings.replaceString, settings.caseSensitive)
                    : ReplacePreview();
    return Finish(row, path, RewriteFile(settings, path, TakeJournalCopy(path)), change, error);
}

FileWork ReplaceCommand::ConcurrentWork(const QString &path)
{
    if (m_rewritten)
        return {};
    return [this, settings = m_settings(), path, copy = TakeJournalCopy(path)]() -> FileFinish {
        return [this, path, result = RewriteFile(settings, path, copy)](ResultRow &row,
                                                                        QString *error) {
            return Finish(row, path, result, ReplacePreview(), error);
        };
    };
}

QStringList ReplaceCommand::OtherPathsWritten(const QString &path) const
{
    if (!m_settings().backupBeforeOverwritingFiles)
        return {};
    return {PathHelpers::BackupFileName(path)};
}

FileOutcome ReplaceCommand::Finish(ResultRow &row, const QString &path,
                                   const std::optional<ReplaceInFileResult> &result,
                                   const ReplacePreview &change, QString *error)
{
    if (!result)
        return FileOutcome::Skipped;
    switch (result->outcome) {
    case ReplaceInFileResult::Unchanged:
        ++m_unchangedFiles;
        return FileOutcome::Skipped;
    case ReplaceInFileResult::Replaced:
        row.subItems[siHash] = m_fileHash ? m_fileHash(path) : QString();
        row.checked = false;
        if (m_rewritten)
            m_rewritten(path, change);
        return FileOutcome::Done;
    case ReplaceInFileResult::ReadFailed:
    case ReplaceInFileResult::WriteFailed:
        break;
    }
    if (error)
        *error = result->error;
    return FileOutcome::Failed;
}

std::optional<JournalPlan> ReplaceCommand::PlanFor(const QString &path) const
{
    return JournalPlan{RunAction::Replace, BackupCopyFor(m_settings(), path)};
}

void ReplaceCommand::UseJournalCopy(const QString &path, const QString &copy)
{
    m_journalCopies.insert(path, copy);
}

QString ReplaceCommand::TakeJournalCopy(const QString &path)
{
    return m_journalCopies.take(path);
}

QStringList ReplaceCommand::JournalOptions() const
{
    const ReplaceSettings settings = m_settings();
    return {u"search="_s + settings.searchString, u"replace="_s + settings.replaceString,
            u"CaseSensitive="_s + (settings.caseSensitive ? u'1' : u'0'),
            u"BackupBeforeOverwritingFiles="_s +
                (settings.backupBeforeOverwritingFiles ? u'1' : u'0')};
}

QString ReplaceCommand::StatusText(const FileLoopTotals &totals)
{
    return FileLoop::StatusText(totals, u"replaced"_s);
}

QString ReplaceCommand::StatusAfterRun(const FileLoopTotals &totals) const
{
    // The search matched the pattern, but the replacement looks for its literal text: a
    // run that changed nothing for that reason says so instead of looking like success.
    const bool literalMissed = totals.done == 0 && m_unchangedFiles > 0 &&
                               WildcardPattern::HoldsWildcards(m_settings().searchString);
    const QString text = StatusText(totals);
    return literalMissed ? text + u" - the replace text is matched literally"_s : text;
}

} // namespace quarrix
