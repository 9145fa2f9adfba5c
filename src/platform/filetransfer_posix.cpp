#include "platform/filetransfer.h"

#include "platform/codepage.h"
#include "platform/fileops.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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
    return CopyBytes(source, copy) && ::fchmod(copy, st.st_mode & 07777) == 0 &&
           ::futimens(copy, times) == 0 && ::fsync(copy) == 0;
}

} // namespace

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

    const QString folder = FolderOf(target);
    const QString temporary = CreateUniqueFile(folder, u".quarrix-copy-"_s, error);
    if (temporary.isEmpty())
        return false;
    const QByteArray temporaryName = EncodePath(temporary);
    FileDescriptor out(::open(temporaryName.constData(), O_WRONLY | O_CLOEXEC));
    bool ok = out.get() >= 0 && FillCopy(in.get(), out.get(), st);
    if (!ok)
        FailWithErrno(error);
    if (out.get() >= 0 && !out.Close() && ok)
        ok = FailWithErrno(error);
    if (ok)
        ok = RenameReplacing(temporary, target, error);
    if (!ok) {
        ::unlink(temporaryName.constData());
        return false;
    }
    SyncDirectory(folder);
    return true;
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
