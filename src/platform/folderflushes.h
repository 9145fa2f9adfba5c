#pragma once

#include <QString>
#include <mutex>
#include <set>
#include <vector>

namespace quarrix::platform {

/// Flushes the folders of many rewritten files once each, at the end, instead of once
/// per file. While an object of this class lives, a file that gets new content through
/// a new file renamed over it (WriteFileReplacingFrom) leaves its folder's flush here:
/// the new content is flushed to disk before it takes the name, so a crash still finds
/// the old content or the new, whole; only which of the two is left open until the
/// folder is flushed. Copies that other writes rely on (backups, recovery copies) are
/// flushed with their folder at once, whatever lives. One object at a time, made on
/// the thread that runs the work; the files may be written on any thread.
class FolderFlushes
{
public:
    FolderFlushes();
    /// Flushes what Finish has not (errors are then ignored).
    ~FolderFlushes();
    FolderFlushes(const FolderFlushes &) = delete;
    FolderFlushes &operator=(const FolderFlushes &) = delete;

    struct Failure
    {
        QString folder;
        QString error; ///< names the folder and the operation
    };
    /// Flushes every folder left here; those that could not be flushed.
    std::vector<Failure> Finish();

    /// Leaves the folder's flush to the living object; false (flush it now) when none.
    static bool Defer(const QString &folder);

private:
    std::mutex m_mutex;
    std::set<QString> m_folders;
};

} // namespace quarrix::platform
