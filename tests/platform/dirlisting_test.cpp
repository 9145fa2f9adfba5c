/*
 * Checks ListDirectory on real temporary directories: the order of names, the kind, link flag and
 * attribute bits of each entry, names whose bytes are not UTF-8, and failure on paths that cannot
 * be listed. It also checks that ReadOnlyAttribute follows the file's write permission. Fifos and
 * symbolic links are made with POSIX calls, since Qt cannot create them.
 */
#include "platform/dirlisting.h"

#include "platform/codepage.h"

#include "support/tempdir.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;
using quarrix::test::TempDir;

namespace {

// Returns a pointer into the listing's entries, which stays valid only while the listing lives; it
// gives null when no entry has the name.
const DirEntry *Find(const DirListing &listing, const QString &name)
{
    for (const DirEntry &entry : listing.entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QStringList Names(const DirListing &listing)
{
    QStringList names;
    for (const DirEntry &entry : listing.entries)
        names.append(entry.name);
    return names;
}

} // namespace

TEST(DirListing, SortsWithoutRegardToCaseThenByCodeUnits)
{
    TempDir dir;
    // Names compare first without regard to case; ties such as "B.txt" and "b.txt" fall to code
    // units, and 'B' (0x42) precedes 'b' (0x62). "_x" comes last, which fits comparing upper-cased
    // units: '_' (0x5F) follows 'C' (0x43).
    for (const QString &name : {u"b.txt"_s, u"B.txt"_s, u"a.txt"_s, u"C"_s, u"_x"_s, u"Ab"_s})
        dir.write(name, "x");
    const std::optional<DirListing> listing = ListDirectory(dir.path());
    ASSERT_TRUE(listing);
    EXPECT_EQ(Names(*listing),
              (QStringList{u"a.txt"_s, u"Ab"_s, u"B.txt"_s, u"b.txt"_s, u"C"_s, u"_x"_s}));
}

TEST(DirListing, KindsAndAttributes)
{
    TempDir dir;
    dir.write(u"file.txt"_s, "x");
    dir.write(u".hidden"_s, "x");
    dir.mkdir(u"sub"_s);
    // Link targets are relative to the links' own directory; "missing" does not exist, so
    // "dangling" has no target.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(u"pipe"_s)).constData(), 0600), 0);
    ASSERT_EQ(::symlink("file.txt", QFile::encodeName(dir.filePath(u"tofile"_s)).constData()), 0);
    ASSERT_EQ(::symlink("sub", QFile::encodeName(dir.filePath(u"todir"_s)).constData()), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(dir.filePath(u"dangling"_s)).constData()), 0);

    const std::optional<DirListing> listing = ListDirectory(dir.path());
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->entries.size(), 7u) << "\".\" and \"..\" are never listed";
    // Links report their target's kind with isLink set. The dangling link and the fifo are both
    // Other with the system bit. A leading dot adds the hidden bit to the archive bit of a regular
    // file.
    const struct
    {
        QString name;
        EntryKind kind;
        bool isLink;
        quint32 attributes;
    } expected[] = {
        {u"file.txt"_s, EntryKind::RegularFile, false, kAttrArchive},
        {u".hidden"_s, EntryKind::RegularFile, false, kAttrArchive | kAttrHidden},
        {u"sub"_s, EntryKind::Directory, false, kAttrDirectory},
        {u"pipe"_s, EntryKind::Other, false, kAttrSystem},
        {u"tofile"_s, EntryKind::RegularFile, true, kAttrArchive},
        {u"todir"_s, EntryKind::Directory, true, kAttrDirectory},
        {u"dangling"_s, EntryKind::Other, true, kAttrSystem},
    };
    for (const auto &e : expected) {
        const DirEntry *entry = Find(*listing, e.name);
        ASSERT_TRUE(entry) << e.name.toStdString();
        EXPECT_EQ(entry->kind, e.kind) << e.name.toStdString();
        EXPECT_EQ(entry->isLink, e.isLink) << e.name.toStdString();
        EXPECT_EQ(entry->attributes, e.attributes) << e.name.toStdString();
    }
}

TEST(DirListing, NamesThatAreNotUtf8RoundTrip)
{
    TempDir dir;
    const QByteArray rawName = "caf\xe9.txt";
    const QByteArray rawPath = QFile::encodeName(dir.path()) + '/' + rawName;
    // The name holds the lone byte 0xE9, which is not valid UTF-8, so it is created with creat()
    // on raw bytes.
    ASSERT_GE(::close(::creat(rawPath.constData(), 0600)), 0);
    const std::optional<DirListing> listing = ListDirectory(dir.path());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->entries.size(), 1u);
    // The stray byte comes back as the code unit U+DCE9 (0xDC00 + 0xE9), and AnsiEncode turns it
    // back into the original byte.
    EXPECT_EQ(listing->entries[0].name, u"caf\xDCE9.txt"_s);
    EXPECT_EQ(AnsiEncode(listing->entries[0].name), rawName);
    EXPECT_EQ(listing->entries[0].kind, EntryKind::RegularFile);
}

TEST(DirListing, MissingOrUnlistableDirectoryGivesNothing)
{
    TempDir dir;
    // Both a missing path and a regular file give no listing, not an empty one.
    EXPECT_FALSE(ListDirectory(dir.filePath(u"missing"_s)));
    EXPECT_FALSE(ListDirectory(dir.write(u"file"_s, "x")));
}

TEST(DirListing, ReadOnlyOnlyWhenAsked)
{
    TempDir dir;
    const QString path = dir.write(u"locked.txt"_s, "x");
    // The file starts writable, so its bit is 0; after all write permissions are removed, it
    // reports kAttrReadOnly.
    EXPECT_EQ(ReadOnlyAttribute(path), 0u);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    EXPECT_EQ(ReadOnlyAttribute(path), kAttrReadOnly);
}
