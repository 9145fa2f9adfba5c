#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace quarrix::platform {

/// The file-attribute bits of a directory entry, as the walk and its filters see them.
/// Hidden: the name begins with "."; system: neither a regular file nor a directory;
/// archive: a regular file; read-only: the current user may not write it.
inline constexpr quint32 kAttrReadOnly = 0x01;
inline constexpr quint32 kAttrHidden = 0x02;
inline constexpr quint32 kAttrSystem = 0x04;
inline constexpr quint32 kAttrVolumeId = 0x08;
inline constexpr quint32 kAttrDirectory = 0x10;
inline constexpr quint32 kAttrArchive = 0x20;

/// What an entry is once links are followed; a dangling link is `Other`.
enum class EntryKind : quint8
{
    RegularFile,
    Directory,
    Other
};

/// One entry of a directory listing ("." and ".." are never listed).
struct DirEntry
{
    QString name;
    EntryKind kind = EntryKind::Other;
    bool isLink = false;
    /// Hidden, system, directory and archive bits; never the read-only bit, which costs
    /// a system call (see ReadOnlyAttribute).
    quint32 attributes = 0;
};

/// Identity of a directory on disk, to recognise one reached again through a link.
struct DirectoryId
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const DirectoryId &, const DirectoryId &) = default;
};

/// The entries of one directory, in listing order.
struct DirListing
{
    DirectoryId id;
    std::vector<DirEntry> entries;
};

/// Lists a directory: a link to a file is listed as that file, a link to a directory as
/// a directory. The entries are in listing order (ListingOrderLess). Nothing when the
/// directory cannot be opened.
std::optional<DirListing> ListDirectory(const QString &path);

/// The listing order: names compared without regard to case (code units upper-cased one
/// by one), ties broken by the code units themselves, so the order is the same each run.
bool ListingOrderLess(QStringView a, QStringView b);

/// The read-only bit of the file at `path` (0x01 when the user may not write it, else 0).
quint32 ReadOnlyAttribute(const QString &path);

} // namespace quarrix::platform
