/*
 * Opens or creates the lock file with mode 0600 and takes a flock on it, retrying when a signal
 * interrupts. Any failure closes the descriptor, and Held then reports false.
 */
#include "platform/filelock.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

namespace quarrix::platform {

FileLock::FileLock(const QString &path, int operation)
    : m_fd(FileCalls::Open(EncodePath(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
{
    if (m_fd.Get() < 0)
        return;
    int result = 0;
    do {
        result = ::flock(m_fd.Get(), operation);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        m_fd.Reset();
}

FileLock FileLock::Shared(const QString &path)
{
    return FileLock(path, LOCK_SH);
}

FileLock FileLock::ExclusiveIfFree(const QString &path)
{
    // With LOCK_NB, flock fails with EWOULDBLOCK instead of waiting for the lock.
    return FileLock(path, LOCK_EX | LOCK_NB);
}

} // namespace quarrix::platform
