/*
 * Implements the POSIX file helpers declared with FileStatus. Each helper turns stat results into
 * FileStatus, checks ownership rules, copies attributes, sets times and syncs folders. It also
 * builds "operation path: reason" error texts from errno. These texts read errno when called, so
 * FailOperation must come right after the failing call.
 */
#include "platform/fileops.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

FileStatus StatusFromStat(const struct stat &st)
{
    FileStatus status;
    status.isRegularFile = S_ISREG(st.st_mode);
    status.isDirectory = S_ISDIR(st.st_mode);
    status.size = st.st_size;
    // Sub-millisecond parts are dropped: 999999999 ns gives 999 ms.
    status.modifiedMsecsSinceEpoch =
        qint64(st.st_mtim.tv_sec) * 1000 + qint64(st.st_mtim.tv_nsec / 1000000);
    status.linkCount = st.st_nlink;
    status.permissions = st.st_mode & 07777;
    status.ownerId = st.st_uid;
    status.groupId = st.st_gid;
    status.deviceId = st.st_dev;
    status.inode = st.st_ino;
    return status;
}

bool NewFileCanTakeOwner(const FileStatus &status)
{
    const uid_t user = ::geteuid();
    // Root may give any owner. Anyone else needs to own the file already and to belong to its
    // group, through the effective group or a supplementary one.
    if (user == 0)
        return true;
    if (status.ownerId != user)
        return false;
    if (status.groupId == ::getegid())
        return true;
    // getgroups with a size of 0 only reports the count, which sizes the buffer for the second
    // call.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(size_t(count), 0);
    const int filled = ::getgroups(count, groups.data());
    return filled > 0 && std::find(groups.begin(), groups.begin() + filled, status.groupId) !=
                             groups.begin() + filled;
}

} // namespace

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return u"."_s;
    // "/a" gives "/", "a/b/c" gives "a/b", and "name" gives ".".
    return slash == 0 ? u"/"_s : path.left(slash);
}

std::optional<FileStatus> StatusOf(const QString &path)
{
    struct stat st
    {};
    if (::stat(EncodePath(path).constData(), &st) != 0)
        return std::nullopt;
    return StatusFromStat(st);
}

std::optional<FileStatus> StatusOfDescriptor(int fileDescriptor)
{
    struct stat st
    {};
    if (::fstat(fileDescriptor, &st) != 0)
        return std::nullopt;
    return StatusFromStat(st);
}

bool IsWritableByUser(const QString &path)
{
    // A file without any write permission bit counts as read-only even for root, who
    // could write it anyway: the bits say that someone marked it so.
    const QByteArray name = EncodePath(path);
    struct stat st
    {};
    return ::access(name.constData(), W_OK) == 0 && ::stat(name.constData(), &st) == 0 &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

void CopyOwnerTo(int fileDescriptor, const FileStatus &status)
{
    // Only root may give a file away; others can at least give it the group, when they
    // belong to it, so that the group keeps its access.
    if (::fchown(fileDescriptor, status.ownerId, status.groupId) != 0) [[maybe_unused]]
        const int ignored = ::fchown(fileDescriptor, uid_t(-1), status.groupId);
}

bool CopyExtendedAttributes(int fromDescriptor, int toDescriptor)
{
    const ssize_t listSize = ::flistxattr(fromDescriptor, nullptr, 0);
    if (listSize < 0)
        return errno == ENOTSUP;
    std::vector<char> names(size_t(listSize) + 1, '\0');
    // The extra byte ends the NUL-separated name list even if the last name lacks its NUL.
    const ssize_t listed = ::flistxattr(fromDescriptor, names.data(), names.size());
    if (listed < 0)
        return false;
    for (const char *name = names.data(); name < names.data() + listed;
         name += std::strlen(name) + 1) {
        const ssize_t valueSize = ::fgetxattr(fromDescriptor, name, nullptr, 0);
        if (valueSize < 0)
            return false;
        std::vector<char> value(size_t(valueSize) + 1, '\0');
        const ssize_t got = ::fgetxattr(fromDescriptor, name, value.data(), value.size());
        // A value that grew between the size query and the read makes fgetxattr fail, and the copy
        // stops with false.
        if (got < 0 || FileCalls::SetAttribute(toDescriptor, name, value.data(), size_t(got)) != 0)
            return false;
    }
    return true;
}

bool NeedsRewriteInPlace(const FileStatus &status)
{
    // A file with several names needs the same inode kept, as does one whose owner or group a new
    // file could not be given.
    return status.linkCount > 1 || !NewFileCanTakeOwner(status);
}

bool SetModifiedTime(const QString &path, qint64 modifiedMsecsSinceEpoch)
{
    // UTIME_OMIT leaves the access time alone. For example, 1500 ms becomes {1 s, 500000000 ns}.
    const struct timespec times[2] = {
        {0, UTIME_OMIT},
        {time_t(modifiedMsecsSinceEpoch / 1000), long(modifiedMsecsSinceEpoch % 1000) * 1000000}};
    return ::utimensat(AT_FDCWD, EncodePath(path).constData(), times, 0) == 0;
}

bool SyncDirectory(const QString &path)
{
    const int fd = ::open(EncodePath(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An fsync failure is reported, and the descriptor is closed either way.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool MakePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) &&
           (::chmod(EncodePath(path).constData(), 0700) == 0 || errno == EPERM);
}

QString LastErrorText()
{
    return ErrorText(errno);
}

QString ErrorText(int errorCode)
{
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

QString OperationError(QStringView operation, const QString &path)
{
    // Gives, for example, "write the journal record /x: Permission denied".
    return operation.toString() + u' ' + path + u": "_s + LastErrorText();
}

bool FailOperation(QString *error, QStringView operation, const QString &path)
{
    if (error)
        *error = OperationError(operation, path);
    return false;
}

} // namespace quarrix::platform
