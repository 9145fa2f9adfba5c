#pragma once

#include <QString>
#include <optional>

namespace quarrix::platform {

/// Facts about one existing path, links followed.
struct FileStatus
{
    bool isRegularFile = false;
    bool isDirectory = false;
    qint64 size = 0;
    qint64 modifiedMsecsSinceEpoch = 0; ///< last write time, UTC
    quint64 linkCount = 0;
    unsigned int permissions = 0; ///< the permission bits of the mode (07777)
    unsigned int ownerId = 0;
    unsigned int groupId = 0;
    quint64 deviceId = 0; ///< with `inode`, tells the file apart from every other
    quint64 inode = 0;
};

/// The status of a path (links followed), or nothing when it cannot be read.
std::optional<FileStatus> StatusOf(const QString &path);

/// The folder part of a path ("." for a bare name), where a file's new content or its
/// further names are made.
QString FolderOf(const QString &path);

/// Whether the path names an existing directory (links followed).
inline bool IsDirectory(const QString &path)
{
    const std::optional<FileStatus> status = StatusOf(path);
    return status && status->isDirectory;
}

/// The status of an open file descriptor, or nothing when it cannot be read.
std::optional<FileStatus> StatusOfDescriptor(int fileDescriptor);

/// Whether the current user may write the file (the "read-only" attribute, inverted);
/// a file without any write permission bit is read-only for every user.
bool IsWritableByUser(const QString &path);

/// Gives an open file the owner and group of another file, where permitted; a failure
/// is ignored on purpose (only the owner or root may change owners).
void CopyOwnerTo(int fileDescriptor, const FileStatus &status);

/// Gives an open file every extended attribute of another (POSIX ACLs and, where
/// permitted, `security.*` included). Returns false, with errno set, at the first one
/// that cannot be set: the new file would then not match who may use the old one.
bool CopyExtendedAttributes(int fromDescriptor, int toDescriptor);

/// Whether a rewrite must keep the file itself instead of putting a new file in its
/// place: every name of a file with several must see the change, and a new file must
/// not take a file away from an owner or group it could not be given (root can give
/// any, others only themselves and a group they belong to).
bool NeedsRewriteInPlace(const FileStatus &status);

/// Sets a file's last write time (links followed), leaving its access time.
bool SetModifiedTime(const QString &path, qint64 modifiedMsecsSinceEpoch);

/// Flushes a folder's entries to disk, so a rename inside it survives a crash.
bool SyncDirectory(const QString &path);

/// Creates a folder and its missing parents, and makes the folder readable by its owner
/// only (where the owner is this user). False, with errno set, when it cannot be made.
bool MakePrivateFolder(const QString &path);

/// The text of the last operating-system error of this thread.
QString LastErrorText();

/// The system's text for an operating-system error code (an errno value).
QString ErrorText(int errorCode);

/// "operation path: reason" for the last operating-system error of this thread, the
/// form every file operation's failure takes.
QString OperationError(QStringView operation, const QString &path);

/// Puts OperationError into `error` (when given) and returns false.
bool FailOperation(QString *error, QStringView operation, const QString &path);

} // namespace quarrix::platform
