#pragma once

#include "commands/fileloop.h"

#include <QHash>
#include <QString>
#include <functional>

namespace quarrix {

/// The options of the delete commands, read afresh for every file.
struct DeleteSettings
{
    bool promptBeforeDeletingFiles = true;
    bool useRecycleBinWhenDeletingFiles = true;
};

/// The delete command: each checked file the user agrees to goes to the trash (or is
/// deleted for good) and its row leaves the list; a file that cannot be deleted keeps
/// its row and check mark and counts as failed. Also the deletion of one selected file.
class DeleteCommand : public FileJob
{
public:
    using SettingsSource = std::function<DeleteSettings()>;

    explicit DeleteCommand(SettingsSource settings);

    QString Question(const QString &path) const override;
    bool PromptEnabled() const override;
    FileOutcome Process(ResultRow &row, const QString &path, QString *error) override;
    std::optional<JournalPlan> PlanFor(const QString &path) const override;
    QString TakeTrashedAs(const QString &path) override;
    /// The options a run's journal records.
    QStringList JournalOptions() const;

    /// "2 file(s) deleted", with " - N file(s) failed" when files failed.
    static QString StatusText(const FileLoopTotals &totals);

    /// Deletes one file: to the trash (`trashedAs` gets where it went), or for good.
    /// Folders are refused.
    static bool DeleteFile(const QString &path, bool useTrash, QString *error = nullptr,
                           QString *trashedAs = nullptr);

    /// Deletes the file of one row, asking Yes or No first when prompting is on, as a
    /// run of one file journaled under `startFolders` (";"-separated); on success the
    /// row is removed. Returns whether the file was deleted.
    static bool DeleteRow(RowList &rows, int index, Prompt &prompt, const DeleteSettings &settings,
                          const QString &startFolders);

private:
    SettingsSource m_settings;
    QHash<QString, QString> m_trashedAs; ///< trashed files not yet taken, by path
};

} // namespace quarrix
