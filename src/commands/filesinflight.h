#pragma once

#include "commands/fileloop.h"

#include <QStringList>
#include <QThreadPool>
#include <deque>
#include <future>

namespace quarrix {

/// The files of one loop whose work runs on worker threads, several at once, taken back
/// in the order they were started. Owned and used by the loop's thread only; the work
/// itself runs on the pool's threads.
class FilesInFlight
{
public:
    /// A file as the loop started it.
    struct File
    {
        int number = 0; ///< its row's place at the start of the run
        int index = 0;  ///< where its row is expected, shifted as rows before it are removed
        ResultRow row;
        QString path;
    };

    /// At most `limit` files at once.
    explicit FilesInFlight(int limit);
    /// Waits for the work still running.
    ~FilesInFlight();
    FilesInFlight(const FilesInFlight &) = delete;
    FilesInFlight &operator=(const FilesInFlight &) = delete;

    /// What the work on the file at `path`, writing also `otherPaths`, claims: every
    /// path with links followed, and the file's identity, so that two names of one
    /// file claim the same.
    static QStringList ClaimsOf(const QString &path, const QStringList &otherPaths);

    bool Empty() const { return m_files.empty(); }
    /// Whether a file with these claims may start now: there is room, and no file in
    /// flight claims any of them.
    bool MayStart(const QStringList &claims) const;
    void Start(File file, QStringList claims, FileWork work);
    /// Waits for the oldest file's work and hands it back with what is left to do.
    std::pair<File, FileFinish> TakeOldest();
    /// Moves the files in flight one row up, as a row before them was removed.
    void RowRemoved();

private:
    struct Entry
    {
        File file;
        QStringList claims;
        std::future<FileFinish> finish;
    };

    QThreadPool m_pool; ///< first member: gone last, after waiting for its work
    std::deque<Entry> m_files;
    int m_limit;
};

} // namespace quarrix
