#include "platform/fileops.h"
#include "platform/filetransfer.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;

TEST(FileTransfer, CopyReplacesAnOlderCopyAndKeepsModeAndTime)
{
    quarrix::test::TempDir dir;
    const QString source = dir.write(u"a.sh"_s, "#!/bin/sh\n");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1234567890),
                                     QFileDevice::FileModificationTime));
    }
    const QString target = dir.write(u"a.~sh"_s, "older and longer\n");
    ASSERT_TRUE(CopyFileReplacing(source, target));
    EXPECT_EQ(dir.read(u"a.~sh"_s), QByteArray("#!/bin/sh\n"));
    EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(source).permissions());
    EXPECT_EQ(QFileInfo(target).lastModified().toSecsSinceEpoch(), 1234567890);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FileTransfer, CopyRefusesFoldersReadOnlyTargetsAndMissingSources)
{
    quarrix::test::TempDir dir;
    const QString source = dir.write(u"a.txt"_s, "new");
    const QString readOnly = dir.write(u"ro.txt"_s, "keep");
    QFile::setPermissions(readOnly, QFile::ReadOwner);
    QString error;
    EXPECT_FALSE(CopyFileReplacing(source, readOnly, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.read(u"ro.txt"_s), QByteArray("keep"));
    EXPECT_FALSE(CopyFileReplacing(source, dir.mkdir(u"folder"_s)));
    EXPECT_FALSE(CopyFileReplacing(dir.filePath(u"missing"_s), dir.filePath(u"b.txt"_s)));
    EXPECT_FALSE(CopyFileReplacing(dir.path(), dir.filePath(u"b.txt"_s)));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FileTransfer, RemoveFileRemovesOneNameAndRefusesFolders)
{
    quarrix::test::TempDir dir;
    const QString one = dir.write(u"one"_s, "1");
    QString error;
    EXPECT_TRUE(RemoveFile(one));
    EXPECT_FALSE(RemoveFile(one, &error));
    EXPECT_TRUE(error.startsWith(u"remove "_s + one + u": "_s)) << error.toStdString();
    EXPECT_FALSE(RemoveFile(dir.path()));
}

namespace {

bool SameInode(const QString &one, const QString &other)
{
    const auto a = StatusOf(one);
    const auto b = StatusOf(other);
    return a && b && a->deviceId == b->deviceId && a->inode == b->inode;
}

} // namespace

// The backup of a file that gets a new file is its old inode under a further name; one
// of a file that must be rewritten in place is a copy of its own, and a further name
// that a rewrite in place would overwrite becomes one first.
TEST(FileTransfer, KeptOldContentSurvivesEveryWayOfRewriting)
{
    quarrix::test::TempDir dir;
    const QString path = dir.write(u"a €.txt"_s, "old 🙂\n");
    const QString backup = dir.write(u"a €.~txt"_s, "older backup\n");
    ASSERT_TRUE(KeepOldContent(path, backup));
    EXPECT_TRUE(SameInode(path, backup));
    ASSERT_TRUE(WriteFileReplacing(path, "new 🙂\n", nullptr, backup));
    EXPECT_EQ(dir.read(u"a €.txt"_s), QByteArray("new 🙂\n"));
    EXPECT_EQ(dir.read(u"a €.~txt"_s), QByteArray("old 🙂\n"));

    // Two names: rewritten in place, so the backup must be a copy.
    const QString linked = dir.write(u"b.txt"_s, "old b\n");
    const QString other = dir.filePath(u"b other"_s);
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(), QFile::encodeName(other).constData()),
              0);
    const QString linkedBackup = dir.filePath(u"b.~txt"_s);
    ASSERT_TRUE(KeepOldContent(linked, linkedBackup));
    EXPECT_FALSE(SameInode(linked, linkedBackup));
    ASSERT_TRUE(WriteFileReplacing(linked, "new b\n", nullptr, linkedBackup));
    EXPECT_EQ(dir.read(u"b other"_s), QByteArray("new b\n"));
    EXPECT_EQ(dir.read(u"b.~txt"_s), QByteArray("old b\n"));

    // A further name made between the backup and the rewrite forces the rewrite in
    // place: the backup that shared the inode is split off first.
    const QString late = dir.write(u"c.txt"_s, "old c\n");
    const QString lateBackup = dir.filePath(u"c.~txt"_s);
    ASSERT_TRUE(KeepOldContent(late, lateBackup));
    ASSERT_EQ(::link(QFile::encodeName(late).constData(),
                     QFile::encodeName(dir.filePath(u"c other"_s)).constData()),
              0);
    ASSERT_TRUE(WriteFileReplacing(late, "new c\n", nullptr, lateBackup));
    EXPECT_EQ(dir.read(u"c other"_s), QByteArray("new c\n"));
    EXPECT_EQ(dir.read(u"c.~txt"_s), QByteArray("old c\n"));
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
}
