#pragma once

#include <QString>
#include <optional>

namespace quarrix::platform {

/// What a directory entry is; a symbolic link is itself, not what it leads to.
enum class EntryKind
{
    RegularFile,
    Directory,
    SymbolicLink,
    CharacterDevice,
    BlockDevice,
    Fifo,
    Socket,
    Unknown
};

/// The facts of one directory entry that a properties window shows, read without
/// following a final symbolic link, so a link is described as a link with its target.
struct EntryInformation
{
    EntryKind kind = EntryKind::Unknown;
    unsigned int permissions = 0; ///< the permission bits of the mode (07777)
    qint64 size = 0;
    qint64 modifiedMsecsSinceEpoch = 0; ///< UTC, as the three times below
    qint64 accessedMsecsSinceEpoch = 0;
    qint64 changedMsecsSinceEpoch = 0; ///< the last change of the entry's status
    /// The user and group names, or their numbers when the system knows no name.
    QString owner;
    QString group;
    /// Where a symbolic link leads, as the link holds it; empty for other entries.
    QString linkTarget;
};

/// The information of a path's entry, or nothing when it cannot be read.
std::optional<EntryInformation> EntryInformationOf(const QString &path);

} // namespace quarrix::platform
