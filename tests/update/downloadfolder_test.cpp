/*
 * Tests where DownloadFolder puts downloaded installations. With XDG_DATA_HOME pointed at a
 * temporary folder, it makes "quarrix/Downloaded Installations" there for the owner alone. When
 * that path is taken by a file, it falls back to an existing "quarrix/Temp", and without one to
 * the system temporary folder.
 */
#include "update/downloadfolder.h"

#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quarrix::test::ScopedEnv;
using quarrix::test::TempDir;

TEST(DownloadFolder, MakesTheInstallationsFolderForTheUserAlone)
{
    TempDir dataHome;
    const ScopedEnv env("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QString expected = dataHome.filePath(u"quarrix/Downloaded Installations"_s);
    EXPECT_EQ(quarrix::DownloadFolder(), expected);
    const QFileInfo info(expected);
    ASSERT_TRUE(info.isDir());
    // Masking out the user bits leaves the owner, group and other bits; equality with the three
    // owner bits alone means group and others get no access.
    EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(quarrix::DownloadFolder(), expected) << "an existing folder is used as it is";
}

TEST(DownloadFolder, FallsBackToTempThenToTheTemporaryFolder)
{
    TempDir dataHome;
    const ScopedEnv env("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    // A file where the installations folder belongs keeps it from being made.
    dataHome.write(u"quarrix/Downloaded Installations"_s, "not a folder");
    EXPECT_EQ(quarrix::DownloadFolder(), QDir::tempPath());
    // Making Temp after the first fallback shows the choice is made anew on each call, with Temp
    // preferred over the system folder.
    const QString temp = dataHome.mkdir(u"quarrix/Temp"_s);
    EXPECT_EQ(quarrix::DownloadFolder(), temp);
}
