#include "platform/filetransfer.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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
