#include "platform/regularfilereader.h"

#include "platform/codepage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix::platform {

RegularFileReader::~RegularFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

RegularFileReader::OpenResult RegularFileReader::Open(const QString &path, PathOrigin origin)
{
    const QByteArray name = EncodePath(path);
    if (origin == PathOrigin::ListedPlainFile) {
        const OpenResult result = OpenFlags(name, O_NOFOLLOW);
        if (result != OpenResult::Failed || m_error != ELOOP)
            return result;
    }
    // A type test first keeps devices unopened: opening one may have side effects.
    m_error = 0;
    struct stat st
    {};
    if (::stat(name.constData(), &st) != 0) {
        m_error = errno;
        return OpenResult::NotRegularFile;
    }
    if (!S_ISREG(st.st_mode))
        return OpenResult::NotRegularFile;
    return OpenFlags(name, 0);
}

// O_NONBLOCK: should the path have become a FIFO since it was listed or tested, opening
// it must still not wait for a writer; the test after opening turns it away.
RegularFileReader::OpenResult RegularFileReader::OpenFlags(const QByteArray &name, int extraFlags)
{
    const int fd =
        ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags);
    if (fd < 0) {
        m_error = errno;
        return OpenResult::Failed;
    }
    m_error = 0;
    const std::optional<FileStatus> status = StatusOfDescriptor(fd);
    if (!status || !status->isRegularFile) {
        ::close(fd);
        return OpenResult::NotRegularFile;
    }
    m_fd = fd;
    m_status = *status;
    // The read-ahead hint pays only for a file read in several goes; for the many small
    // files of a search it would be one more system call each.
    constexpr qint64 kSequentialHintBytes = qint64(1) << 20;
    if (m_status.size > kSequentialHintBytes)
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return OpenResult::Opened;
}

qint64 RegularFileReader::Read(char *buffer, qint64 capacity)
{
    qint64 total = 0;
    while (total < capacity) {
        const ssize_t got = ::read(m_fd, buffer + total, size_t(capacity - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            m_error = errno;
            return -1;
        }
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool RegularFileReader::Seek(qint64 offset)
{
    if (::lseek(m_fd, off_t(offset), SEEK_SET) == off_t(offset))
        return true;
    m_error = errno;
    return false;
}

} // namespace quarrix::platform
