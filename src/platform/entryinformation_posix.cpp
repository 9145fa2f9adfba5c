/*
 * Describes one directory entry without following a final link by calling lstat on the encoded
 * path, which is reused for readlink. The three timestamps become milliseconds, the owner and
 * group are looked up by number through the reentrant password and group calls, and only a
 * symbolic link gets its target read. Any lstat failure yields nothing; later look-up failures
 * only fall back to numbers or an empty target.
 */
#include "platform/entryinformation.h"

#include "platform/codepage.h"

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quarrix::platform {

namespace {

// A mode has exactly one file type, so the order of these tests does not change the result.
EntryKind KindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    if (S_ISCHR(mode))
        return EntryKind::CharacterDevice;
    if (S_ISBLK(mode))
        return EntryKind::BlockDevice;
    if (S_ISFIFO(mode))
        return EntryKind::Fifo;
    if (S_ISSOCK(mode))
        return EntryKind::Socket;
    return EntryKind::Unknown;
}

qint64 Milliseconds(const timespec &time)
{
    // Sub-millisecond parts are dropped: tv_sec 2 and tv_nsec 1999999 give 2001.
    return qint64(time.tv_sec) * 1000 + qint64(time.tv_nsec / 1000000);
}

// The reentrant look-ups need a buffer whose size the system only suggests.
std::vector<char> LookupBuffer(int which)
{
    // sysconf gives -1 when the system has no suggestion; 16384 bytes are used then.
    const long suggested = ::sysconf(which);
    return std::vector<char>(suggested > 0 ? std::size_t(suggested) : std::size_t(16384));
}

QString UserName(uid_t user)
{
    std::vector<char> buffer = LookupBuffer(_SC_GETPW_R_SIZE_MAX);
    passwd entry{};
    passwd *found = nullptr;
    // A zero return with found still null means no such user, so the number is shown instead.
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return AnsiDecode(found->pw_name);
    return QString::number(user);
}

QString GroupName(gid_t groupId)
{
    std::vector<char> buffer = LookupBuffer(_SC_GETGR_R_SIZE_MAX);
    group entry{};
    group *found = nullptr;
    if (::getgrgid_r(groupId, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return AnsiDecode(found->gr_name);
    return QString::number(groupId);
}

QString LinkTarget(const QByteArray &path, qint64 linkSize)
{
    // The size lstat gives is the target's length; a link changed in between is read
    // with a larger buffer until it fits.
    QByteArray target(std::max<qint64>(linkSize, 255) + 1, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), target.size());
        if (length < 0)
            return {};
        // Shorter than the buffer means the whole target was read.
        if (length < target.size())
            return AnsiDecode(QByteArrayView(target.constData(), length));
        target.resize(target.size() * 2);
    }
}

} // namespace

std::optional<EntryInformation> EntryInformationOf(const QString &path)
{
    const QByteArray bytes = EncodePath(path);
    struct stat st
    {};
    if (::lstat(bytes.constData(), &st) != 0)
        return std::nullopt;
    EntryInformation information;
    information.kind = KindOf(st.st_mode);
    information.permissions = st.st_mode & 07777;
    information.size = st.st_size;
    information.modifiedMsecsSinceEpoch = Milliseconds(st.st_mtim);
    information.accessedMsecsSinceEpoch = Milliseconds(st.st_atim);
    information.changedMsecsSinceEpoch = Milliseconds(st.st_ctim);
    information.owner = UserName(st.st_uid);
    information.group = GroupName(st.st_gid);
    // Other kinds keep an empty target.
    if (information.kind == EntryKind::SymbolicLink)
        information.linkTarget = LinkTarget(bytes, st.st_size);
    return information;
}

} // namespace quarrix::platform
