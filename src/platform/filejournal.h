#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace quarrix::platform {

/// One file operation in progress, written down before it touches the user's file so
/// that the next run of either program can put back what a killed process left half
/// done. A record lives in the journal folder as one small file whose name carries the
/// state and the identity of the process that wrote it (boot, process id and start
/// time), so records of a process still running are never touched by another.
class FileJournal
{
public:
    enum class State
    {
        /// `copy` is being made; the user's file is untouched. Putting back removes the
        /// copy (a temporary file that never took its name, or an unfinished recovery
        /// copy).
        Preparing,
        /// `copy` is complete and flushed; `path` may be half rewritten. Putting back
        /// writes the copy's bytes into `path`. A copy that no longer exists means the
        /// work completed (the copy goes only once the new content is flushed).
        Rewriting,
        /// `path` was renamed to `copy`; putting back renames it home again.
        MovedAside
    };

    struct Record
    {
        QString path;
        QString copy;
        /// The copy is a file of the user's (the backup copy): it is never removed.
        bool keepCopy = false;
        State state = State::Preparing;
        /// The copy reserves `path`'s name (a trash entry's information file, made
        /// before the entry): once `path` exists the work completed, and the copy stays.
        bool copyReservesPath = false;
    };

    FileJournal(FileJournal &&other) noexcept;
    FileJournal &operator=(FileJournal &&other) noexcept;
    FileJournal(const FileJournal &) = delete;
    /// Removes the record (the operation is over, whichever way it went).
    ~FileJournal();

    /// Writes a record down; `durable` flushes it to disk first, as a record that
    /// protects the user's bytes must survive a crash of the machine.
    static std::optional<FileJournal> Begin(const Record &record, bool durable,
                                            QString *error = nullptr);
    /// A new path in the journal folder for a recovery copy of this process.
    static QString NewCopyPath();
    /// Moves the record on to `state`, flushed to disk.
    bool Advance(State state, QString *error = nullptr);
    const Record &Entry() const { return m_record; }

    /// The records left by processes that are gone, each taken over by this process
    /// (another running copy never gets the same one). Each must be put back or dropped.
    static std::vector<FileJournal> Leftovers();
    /// Whether putting back would change a file of the user's (a copy is there to put
    /// back), as opposed to only removing what the operation had made.
    bool ChangesUserFile() const;
    /// Puts back what the record's interrupted operation had changed; the record goes.
    /// When that fails the record stays on disk, for a later run to try again.
    bool PutBack(QString *error = nullptr);
    /// Drops the record and a copy of its own, leaving the user's files as they are.
    void Discard();

    /// $QUARRIX_STATE_HOME, else $XDG_STATE_HOME/quarrix (when absolute), else
    /// ~/.local/state/quarrix; the records live in its "journal" folder.
    static QString StateFolder();

private:
    FileJournal(Record record, QByteArray recordFile);

    Record m_record;
    QByteArray m_recordFile; ///< empty once the record is gone
};

} // namespace quarrix::platform
