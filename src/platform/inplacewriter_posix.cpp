#include "platform/inplacewriter.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

constexpr qsizetype kChunk = 1024 * 1024;

// Room for the new content is taken before anything is written, so that a full disk
// fails while the file still holds its old bytes. A file system that cannot reserve
// room says so, and the file is then written without.
bool Reserve(int fd, qint64 size)
{
    if (size == 0)
        return true;
    const int reserved = FileCalls::Fallocate(fd, 0, off_t(size));
    if (reserved == 0 || reserved == EOPNOTSUPP || reserved == ENOSYS)
        return true;
    errno = reserved;
    return false;
}

// Fills the open file from `next`, which gives the following piece (empty at the end)
// or fails; old bytes past the new end are cut off only once the new ones are in.
bool Fill(int fd, qint64 size, const std::function<bool(QByteArrayView &piece)> &next,
          const QString &path, QString *error)
{
    if (!Reserve(fd, size))
        return FailOperation(error, u"reserve space for", path);
    qint64 written = 0;
    for (;;) {
        QByteArrayView piece;
        if (!next(piece))
            return false;
        if (piece.isEmpty())
            break;
        while (!piece.isEmpty()) {
            const ssize_t done = FileCalls::Write(fd, piece.data(), size_t(piece.size()));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return FailOperation(error, u"write", path);
            piece = piece.sliced(done);
            written += done;
        }
        FileCalls::KillPoint("in-place-piece-written");
    }
    if (FileCalls::Ftruncate(fd, off_t(written)) != 0)
        return FailOperation(error, u"truncate", path);
    if (FileCalls::Fsync(fd) != 0)
        return FailOperation(error, u"flush", path);
    return true;
}

} // namespace

bool InPlaceWriter::WritePieces(const QString &path, qint64 size,
                                const std::function<bool(QByteArrayView &piece)> &next,
                                QString *error)
{
    const int fd = FileCalls::Open(EncodePath(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return FailOperation(error, u"open", path);
    const bool filled = Fill(fd, size, next, path, error);
    const int savedErrno = errno;
    if (FileCalls::Close(fd) != 0 && filled)
        return FailOperation(error, u"close", path);
    errno = savedErrno;
    return filled;
}

bool InPlaceWriter::Write(const QString &path, QByteArrayView bytes, QString *error)
{
    return WritePieces(
        path, bytes.size(),
        [&bytes](QByteArrayView &piece) {
            piece = bytes.first(std::min(bytes.size(), kChunk));
            bytes = bytes.sliced(piece.size());
            return true;
        },
        error);
}

bool InPlaceWriter::WriteFrom(const QString &path, const QString &source, QString *error)
{
    const int in = ::open(EncodePath(source).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st
    {};
    if (in < 0 || ::fstat(in, &st) != 0) {
        if (in >= 0)
            ::close(in);
        return FailOperation(error, u"open", source);
    }
    std::vector<char> buffer(size_t(kChunk), 0);
    const bool ok = WritePieces(
        path, st.st_size,
        [&](QByteArrayView &piece) {
            ssize_t got = 0;
            do
                got = ::read(in, buffer.data(), buffer.size());
            while (got < 0 && errno == EINTR);
            if (got < 0)
                return FailOperation(error, u"read", source);
            piece = QByteArrayView(buffer.data(), got);
            return true;
        },
        error);
    ::close(in);
    return ok;
}

} // namespace quarrix::platform
