#include "platform/filetransfer.h"

#include "platform/codepage.h"
#include "platform/fileops.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool FailWithErrno(QString *error)
{
    return Fail(error, LastErrorText());
}

/// Closes a descriptor when it goes out of scope.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool CopyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer, got))
            return false;
    }
}

// The target is checked without following a link: a link in its place is replaced by
// the copy, never written through to wherever it points.
bool TargetMayBeReplaced(const QString &target, QString *error)
{
    struct stat st
    {};
    if (::lstat(EncodePath(target).constData(), &st) != 0)
        return errno == ENOENT || FailWithErrno(error);
    if (S_ISDIR(st.st_mode))
        return Fail(error, u"The target is a folder."_s);
    if (S_ISREG(st.st_mode) && !IsWritableByUser(target))
        return Fail(error, u"The target is read-only."_s);
    return true;
}

// The folder part of a path, as the target's temporary copy must live beside it.
QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return u"."_s;
    return slash == 0 ? u"/"_s : path.left(slash);
}

bool FillCopy(int source, int copy, const struct stat &st)
{
    FileStatus owner;
    owner.ownerId = st.st_uid;
    owner.groupId = st.st_gid;
    CopyOwnerTo(copy, owner);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // The mode is set after the bytes: a write by another user than root clears the
    // set-user-ID bit.
    return CopyBytes(source, copy) && ::fchmod(copy, st.st_mode & 07777) == 0 &&
           ::futimens(copy, times) == 0 && ::fsync(copy) == 0;
}

// Creates a file of a new name beside others, open for writing. Unlike mkstemp it asks
// for the usual permissions, so that the process's umask shapes those of a new file.
int CreateNewFileIn(const QString &folder, const QString &prefix, QString &path)
{
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        path =
            folder + u'/' + prefix + QString::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(EncodePath(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Fills a new file beside the target and renames it over the target, so that the target
// changes in one step; when a step fails the new file goes and the target stays as it was.
bool ReplaceThroughNewFile(const QString &target, const QString &prefix,
                           const std::function<bool(int fileDescriptor)> &fill, QString *error)
{
    const QString folder = FolderOf(target);
    QString temporary;
    FileDescriptor out(CreateNewFileIn(folder, prefix, temporary));
    if (out.get() < 0)
        return FailWithErrno(error);
    bool ok = fill(out.get());
    if (!ok)
        FailWithErrno(error);
    if (!out.Close() && ok)
        ok = FailWithErrno(error);
    if (ok)
        ok = RenameReplacing(temporary, target, error);
    if (!ok) {
        ::unlink(EncodePath(temporary).constData());
        return false;
    }
    SyncDirectory(folder);
    return true;
}

} // namespace

bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString *error)
{
    errno = 0;
    const std::optional<FileStatus> old = StatusOf(path);
    if (!old && errno != ENOENT)
        return FailWithErrno(error);
    if (old && NeedsRewriteInPlace(*old))
        return WriteFileInPlace(path, bytes, error);
    return ReplaceThroughNewFile(
        path, u".quarrix-save-"_s,
        [&](int out) {
            if (old)
                CopyOwnerTo(out, *old);
            return WriteAll(out, bytes.constData(), bytes.size()) &&
                   (!old || ::fchmod(out, old->permissions) == 0) && ::fsync(out) == 0;
        },
        error);
}

QString LinkTarget(const QString &path)
{
    constexpr int kMaxLinks = 40; // as the kernel follows at most this many
    QString current = path;
    for (int link = 0; link < kMaxLinks; ++link) {
        const QByteArray name = EncodePath(current);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return current; // no link (or none that can be read)
        target.truncate(length);
        const QString decoded = AnsiDecode(target);
        current = decoded.startsWith(u'/') ? decoded : FolderOf(current) + u'/' + decoded;
    }
    return current;
}

bool WriteFileInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    FileDescriptor out(::open(EncodePath(path).constData(), O_WRONLY | O_CLOEXEC));
    if (out.get() < 0)
        return FailWithErrno(error);
    // The room for the new content is taken before anything is written, so that a full
    // disk fails the write while the file still holds its old bytes. Old bytes past the
    // new end are cut off only once the new ones are in.
    if (!bytes.isEmpty()) {
        const int reserved = ::posix_fallocate(out.get(), 0, off_t(bytes.size()));
        if (reserved != 0) {
            errno = reserved;
            return FailWithErrno(error);
        }
    }
    if (!WriteAll(out.get(), bytes.constData(), bytes.size()) ||
        ::ftruncate(out.get(), off_t(bytes.size())) != 0 || ::fsync(out.get()) != 0)
        return FailWithErrno(error);
    if (!out.Close())
        return FailWithErrno(error);
    return true;
}

bool CopyFileReplacing(const QString &source, const QString &target, QString *error)
{
    FileDescriptor in(::open(EncodePath(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0)
        return FailWithErrno(error);
    if (!S_ISREG(st.st_mode))
        return Fail(error, u"The source is not a regular file."_s);
    if (!TargetMayBeReplaced(target, error))
        return false;

    return ReplaceThroughNewFile(
        target, u".quarrix-copy-"_s, [&](int out) { return FillCopy(in.get(), out, st); }, error);
}

bool RenameReplacing(const QString &from, const QString &to, QString *error)
{
    if (::rename(EncodePath(from).constData(), EncodePath(to).constData()) != 0)
        return FailWithErrno(error);
    return true;
}

QString CreateUniqueFile(const QString &folder, const QString &prefix, QString *error)
{
    QByteArray pattern = EncodePath(folder + u'/' + prefix) + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        FailWithErrno(error);
        return {};
    }
    ::close(fd);
    return AnsiDecode(pattern);
}

bool RemoveFile(const QString &path, QString *error)
{
    if (::unlink(EncodePath(path).constData()) != 0)
        return FailWithErrno(error);
    return true;
}

} // namespace quarrix::platform
