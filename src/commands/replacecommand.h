#pragma once

#include "commands/fileloop.h"
#include "commands/textreplace.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace quarrix {

/// The inputs of the replace command, read afresh for every file.
struct ReplaceSettings
{
    QString searchString;
    QString replaceString;
    bool caseSensitive = false;
    bool backupBeforeOverwritingFiles = true;
    bool promptBeforeOverwritingFiles = true;
};

/// The replace command's work on each checked file: when its text would change, a backup
/// copy when asked for, then the replacement; a replaced file's row gets a fresh Hash and
/// loses its check mark. A file whose text would not change is neither copied nor
/// rewritten.
/// A file whose backup cannot be made is left unchanged, and one that cannot be read or
/// rewritten (a read-only file included, which gets no backup) keeps its row as it was;
/// both count as failed.
class ReplaceCommand : public FileJob
{
public:
    using SettingsSource = std::function<ReplaceSettings()>;
    /// The Hash cell's text for a file (empty when hashes are not shown).
    using FileHash = std::function<QString(const QString &path)>;

    /// Told of each rewritten file with its content before and after.
    using Rewritten = std::function<void(const QString &path, const ReplacePreview &change)>;

    /// Without `fileHash` a replaced file's Hash cell is emptied, never left stale.
    explicit ReplaceCommand(SettingsSource settings, FileHash fileHash = {});

    /// Has every rewritten file reported to `rewritten` (each such file is then read once
    /// more before it is changed).
    void ReportRewrites(Rewritten rewritten);

    QString Question(const QString &path) const override;
    bool PromptEnabled() const override;
    FileOutcome Process(ResultRow &row, const QString &path, QString *error) override;
    /// The rewrite on a worker thread, with the settings read now; none while rewrites
    /// are reported, as each is read before it is changed and reported in turn.
    FileWork ConcurrentWork(const QString &path) override;
    /// The backup copy, when backups are on.
    QStringList OtherPathsWritten(const QString &path) const override;
    std::optional<JournalPlan> PlanFor(const QString &path) const override;
    /// Keeps the old content there, in place of a backup copy, once the text is known
    /// to change.
    void UseJournalCopy(const QString &path, const QString &copy) override;
    /// The options a run's journal records.
    QStringList JournalOptions() const;

    /// "3 file(s) replaced", with " - N file(s) failed" when files failed.
    static QString StatusText(const FileLoopTotals &totals);
    /// The status after a run of this command: `StatusText`, with " - the replace text is
    /// matched literally" when nothing was replaced, the search string holds wildcards
    /// and files were left unchanged (the replacement does not expand wildcards).
    QString StatusAfterRun(const FileLoopTotals &totals) const;

private:
    /// The file's row and count once it has been rewritten (or not): `result` is empty
    /// for a file that vanished.
    FileOutcome Finish(ResultRow &row, const QString &path,
                       const std::optional<ReplaceInFileResult> &result,
                       const ReplacePreview &change, QString *error);
    /// The journal's copy to keep for the file, handed out once.
    QString TakeJournalCopy(const QString &path);

    SettingsSource m_settings;
    FileHash m_fileHash;
    Rewritten m_rewritten;
    int m_unchangedFiles = 0; ///< files processed whose text would not change
    /// The journal's copies to keep, by path, until the file's work is made; used on the
    /// loop's thread only.
    QHash<QString, QString> m_journalCopies;
};

} // namespace quarrix
