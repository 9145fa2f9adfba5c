/*
 * Lists one directory by opening its encoded path, reading the entries with readdir, classifying
 * each from the entry's type field (with fstatat where the field does not say enough), giving it
 * attribute bits, and sorting the result with ListingOrderLess. The directory's identity comes
 * from fstat on the same descriptor the listing reads, and that descriptor also serves as the base
 * for every fstatat, so it must stay open while entries are classified. Once fdopendir succeeds,
 * the DIR stream owns the descriptor.
 */
#include "platform/dirlisting.h"

#include "platform/codepage.h"
#include "platform/filemask.h"
#include "platform/fileops.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix::platform {

namespace {

// Lets unique_ptr close the DIR stream, and the descriptor fdopendir took over, on every return.
struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};

EntryKind KindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return EntryKind::RegularFile;
    if (S_ISDIR(mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

// The kind of the entry's target; a link that leads nowhere is `Other`.
EntryKind KindOfTarget(int directoryFd, const char *name)
{
    struct stat st
    {};
    // Flags 0 follow links, so a link is classified by its target; a dangling link fails here and
    // becomes Other.
    if (::fstatat(directoryFd, name, &st, 0) != 0)
        return EntryKind::Other;
    return KindOfMode(st.st_mode);
}

// Classifies from the listing's type field; only links and file systems that leave the
// type unknown cost a stat call.
void Classify(int directoryFd, const dirent &ent, DirEntry &entry)
{
    switch (ent.d_type) {
    case DT_REG:
        entry.kind = EntryKind::RegularFile;
        return;
    case DT_DIR:
        entry.kind = EntryKind::Directory;
        return;
    case DT_LNK:
        entry.isLink = true;
        entry.kind = KindOfTarget(directoryFd, ent.d_name);
        return;
    case DT_UNKNOWN: {
        struct stat st
        {};
        // AT_SYMLINK_NOFOLLOW first shows whether the entry itself is a link; only then is the
        // target followed.
        if (::fstatat(directoryFd, ent.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            entry.kind = EntryKind::Other;
            return;
        }
        entry.isLink = S_ISLNK(st.st_mode);
        entry.kind = entry.isLink ? KindOfTarget(directoryFd, ent.d_name) : KindOfMode(st.st_mode);
        return;
    }
    // FIFOs, sockets and devices end up as Other, which AttributesOf marks as system.
    default:
        entry.kind = EntryKind::Other;
        return;
    }
}

quint32 AttributesOf(const DirEntry &entry)
{
    // Hidden comes from the leading dot alone; then exactly one of archive, directory or system is
    // added.
    quint32 attributes = entry.name.startsWith(u'.') ? kAttrHidden : 0;
    switch (entry.kind) {
    case EntryKind::RegularFile:
        return attributes | kAttrArchive;
    case EntryKind::Directory:
        return attributes | kAttrDirectory;
    case EntryKind::Other:
        return attributes | kAttrSystem;
    }
    // Reached only by a value outside the enum.
    return attributes;
}

bool IsDotOrDotDot(const char *name)
{
    // "." and ".." match; ".x" and "..a" do not and are listed.
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

std::optional<DirListing> ListDirectory(const QString &path)
{
    // O_DIRECTORY makes a path that is not a directory fail here, before any reading.
    const int fd = ::open(AnsiEncode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    // fdopendir failed, so the descriptor is still this function's to close.
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    DirListing listing;
    // Taken from the opened descriptor, so the identity names the directory actually listed even
    // if the path changed meanwhile.
    listing.id = {quint64(st.st_dev), quint64(st.st_ino)};
    // A read error part-way ends the listing with what was read so far, as an
    // unreadable directory yields no entries.
    while (const dirent *ent = ::readdir(dir.get())) {
        if (IsDotOrDotDot(ent->d_name))
            continue;
        DirEntry entry;
        entry.name = AnsiDecode(QByteArrayView(ent->d_name));
        // Classify resolves names relative to fd, which the DIR stream keeps open until it is
        // destroyed.
        Classify(fd, *ent, entry);
        entry.attributes = AttributesOf(entry);
        listing.entries.push_back(std::move(entry));
    }
    // readdir gives file-system order, so sorting after reading makes the order the same each run.
    std::sort(
        listing.entries.begin(), listing.entries.end(),
        [](const DirEntry &a, const DirEntry &b) { return ListingOrderLess(a.name, b.name); });
    return listing;
}

bool ListingOrderLess(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    // Example: "abc" against "ABD" compares folded c with D and puts "abc" first; "a" against "AB"
    // is a tie up to the shorter length and falls to the size test below.
    for (qsizetype i = 0; i < common; ++i) {
        const char32_t ua = FileMask::FoldedCodeUnit(a[i]);
        const char32_t ub = FileMask::FoldedCodeUnit(b[i]);
        if (ua != ub)
            return ua < ub;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    // Equal when folded and of equal size: "A" (0x41) sorts before "a" (0x61).
    return a.compare(b, Qt::CaseSensitive) < 0;
}

quint32 ReadOnlyAttribute(const QString &path)
{
    // A system call per path, which is why ListDirectory leaves this bit out.
    return IsWritableByUser(path) ? 0 : kAttrReadOnly;
}

} // namespace quarrix::platform
