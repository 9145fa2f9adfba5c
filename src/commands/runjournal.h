#pragma once

#include "commands/runrecord.h"
#include "platform/filelock.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quarrix {

/// What a job will do to a file, for its journal entry.
struct JournalPlan
{
    RunAction action = RunAction::Replace;
    /// The backup copy the job makes of the old content before changing the file, if
    /// any; otherwise the journal's store keeps it: a rewrite keeps it there itself
    /// (RunJournal::CopyToKeep), a delete for good has the journal copy it (the trash
    /// keeps a trashed file).
    QString backupCopy;
};

/// The journal of one replace or delete run, from which the run can be undone: a file
/// in the runs folder with the run's time, command, start folders and options, then for
/// each file an entry flushed to disk before the file is changed (its content before,
/// and where that content is kept) and, once the file is done, a completion record
/// with its content after. Entries are written for a few files ahead and flushed
/// together, so a run pays one flush per batch rather than one per file.
/// The run file is made with the first entry; a run that changed nothing leaves none.
class RunJournal
{
public:
    using Planner = std::function<std::optional<JournalPlan>(const QString &path)>;

    /// `startFolders` is ";"-separated, as the search takes them.
    RunJournal(QString command, const QString &startFolders, QStringList options);
    /// Flushes the completion records and prunes old runs.
    ~RunJournal();
    RunJournal(const RunJournal &) = delete;
    RunJournal &operator=(const RunJournal &) = delete;

    /// Makes sure the first of `paths` has its entry on disk, writing the entries of the
    /// following ones (files about to be processed) in the same flush. A path the planner
    /// gives nothing for needs no entry. False, with the reason, when the first path's
    /// entry could not be written: the file must then stay as it is.
    bool Prepare(const QStringList &paths, const Planner &plan, QString *error);
    /// Whether the file's entry is on disk, waiting for the file to be done.
    bool Prepared(const QString &path) const { return m_pending.contains(path); }
    /// Where the job must keep a prepared file's old content (RunStore::KeepAt) before
    /// it rewrites the file without a backup copy; empty where a backup copy, the trash
    /// or the journal itself keeps it.
    QString CopyToKeep(const QString &path) const;
    /// Records how the file prepared last ended: done (`trashedAs` naming where a
    /// trashed file went), or not changed at all. A file that failed gets no record.
    void Finish(const QString &path, bool done, bool unchanged, const QString &trashedAs = {});

private:
    bool Start(QString *error);
    std::optional<RunEntry> EntryFor(const QString &path, const JournalPlan &plan, QString *error);
    bool Append(const QByteArray &lines);

    QString m_command;
    QStringList m_folders;
    QStringList m_options;
    QString m_file;
    int m_fd = -1;
    std::optional<platform::FileLock> m_storeHold; ///< from the start of the run on
    int m_entries = 0;
    bool m_changedAny = false;
    QHash<QString, RunEntry> m_pending; ///< entries written, their files not yet done
};

} // namespace quarrix
