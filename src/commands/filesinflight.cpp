/*
 * Runs file work on a thread pool capped at the limit, while a queue keeps the started files in
 * start order. A caller builds claims with ClaimsOf, checks MayStart, calls Start, and later
 * drains the queue with TakeOldest, which blocks on the oldest result. RowRemoved shifts the
 * indexes of queued files. The destructor waits for the pool's work before the queue is destroyed.
 */
#include "commands/filesinflight.h"

#include "platform/fileops.h"
#include "platform/filetransfer.h"

#include <QDir>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

FilesInFlight::FilesInFlight(int limit) : m_limit(limit)
{
    // Uses the same limit as the count check in MayStart.
    m_pool.setMaxThreadCount(limit);
}

FilesInFlight::~FilesInFlight()
{
    m_pool.waitForDone();
}

QStringList FilesInFlight::ClaimsOf(const QString &path, const QStringList &otherPaths)
{
    QStringList claims;
    for (const QString &written : QStringList{path} + otherPaths)
        claims += QDir::cleanPath(platform::LinkTarget(written));
    // Device and inode are added only when the path has a status, so two hard links to one file
    // collide; a missing file claims its paths alone.
    if (const auto status = platform::StatusOf(path))
        claims += u"file %1:%2"_s.arg(status->deviceId).arg(status->inode);
    return claims;
}

bool FilesInFlight::MayStart(const QStringList &claims) const
{
    // Entries whose work has finished but that have not been taken still count toward the limit.
    if (qsizetype(m_files.size()) >= m_limit)
        return false;
    for (const Entry &entry : m_files) {
        for (const QString &claim : claims) {
            if (entry.claims.contains(claim))
                return false;
        }
    }
    return true;
}

void FilesInFlight::Start(File file, QStringList claims, FileWork work)
{
    // The task is shared so that the pool's copyable lambda can own it while the future stays in
    // the queue.
    auto task = std::make_shared<std::packaged_task<FileFinish()>>(std::move(work));
    m_files.push_back({std::move(file), std::move(claims), task->get_future()});
    m_pool.start([task] { (*task)(); });
}

std::pair<FilesInFlight::File, FileFinish> FilesInFlight::TakeOldest()
{
    Entry entry = std::move(m_files.front());
    m_files.pop_front();
    // Must not be called when Empty(). get blocks until the work ends and rethrows any exception
    // the work threw.
    return {std::move(entry.file), entry.finish.get()};
}

void FilesInFlight::RowRemoved()
{
    // Every entry's index drops by one, wherever the removed row was.
    for (Entry &entry : m_files)
        --entry.file.index;
}

} // namespace quarrix
