#include "platform/regularfilereader.h"

#include <QFile>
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

RegularFileReader::OpenResult RegularFileReader::Open(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {};
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return OpenResult::NotRegularFile;
    // O_NONBLOCK: should the path have become a FIFO since the test above, opening it
    // must still not wait for a writer; the second test below then turns it away.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return OpenResult::Failed;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return OpenResult::NotRegularFile;
    }
    m_fd = fd;
    m_size = st.st_size;
    // The read-ahead hint pays only for a file read in several goes; for the many small
    // files of a search it would be one more system call each.
    constexpr off_t kSequentialHintBytes = off_t(1) << 20;
    if (st.st_size > kSequentialHintBytes)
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
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

bool RegularFileReader::Seek(qint64 offset)
{
    return ::lseek(m_fd, off_t(offset), SEEK_SET) == off_t(offset);
}

} // namespace quarrix::platform
