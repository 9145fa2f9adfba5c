/*
 * Checks the path helpers against fixed tables. A backup name puts a tilde after the last dot of
 * the file name, ignoring dots in folders, or appends ".~" when there is none. A name counts as a
 * backup only when a tilde already follows its last dot. Locations and names are split and joined
 * at the last slash.
 */
#include "core/pathhelpers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::PathHelpers;

TEST(PathHelpers, BackupFileNames)
{
    const struct
    {
        QString path, backup;
        bool isBackup;
    } cases[] = {
        {u"/d/notes.txt"_s, u"/d/notes.~txt"_s, false},
        {u"/d/archive.tar.gz"_s, u"/d/archive.tar.~gz"_s, false},
        {u"/d/.profile"_s, u"/d/.~profile"_s, false},
        {u"/d/Makefile"_s, u"/d/Makefile.~"_s, false},
        {u"/d/Old.Files/readme"_s, u"/d/Old.Files/readme.~"_s, false},
        {u"/d/a.~txt"_s, u"/d/a.~~txt"_s, true},
        {u"/d/b.~"_s, u"/d/b.~~"_s, true},
        {u"/d/c.txt~"_s, u"/d/c.~txt~"_s, false},
        {u"/d/d~.txt"_s, u"/d/d~.~txt"_s, false},
    };
    // Each row checks both functions, and the streamed path names the failing row.
    for (const auto &c : cases) {
        EXPECT_EQ(PathHelpers::BackupFileName(c.path), c.backup) << c.path.toStdString();
        EXPECT_EQ(PathHelpers::IsBackupFileName(c.path), c.isBackup) << c.path.toStdString();
    }
}

TEST(PathHelpers, LocationAndFullPath)
{
    EXPECT_EQ(PathHelpers::LocationOf(u"/data/sub/a.txt"_s), u"/data/sub"_s);
    // A file at the root gives an empty location, and joining an empty location puts the slash
    // back, so the two calls round-trip.
    EXPECT_EQ(PathHelpers::LocationOf(u"/a.txt"_s), u""_s);
    EXPECT_EQ(PathHelpers::JoinLocation(u""_s, u"a.txt"_s), u"/a.txt"_s);
    EXPECT_EQ(PathHelpers::JoinLocation(u"/data/sub"_s, u"a.txt"_s), u"/data/sub/a.txt"_s);
    // Only the last slash splits, so a colon stays part of the name.
    EXPECT_EQ(PathHelpers::ExtractFileName(u"/x/y:z.txt"_s), u"y:z.txt"_s);
}
