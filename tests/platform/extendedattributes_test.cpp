#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/filetransfer.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;

namespace {

// Runs a tool of the acl and attr packages; nothing when it is missing or fails.
std::optional<QString> Tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Who may do what with the file, and its own attribute: what a rewrite must keep.
QString AccessOf(const QString &path)
{
    return Tool(u"getfacl"_s, {u"--omit-header"_s, u"--absolute-names"_s, path}).value_or(u"?"_s) +
           Tool(u"getfattr"_s, {u"--absolute-names"_s, u"-d"_s, u"-m"_s, u"user\\."_s, path})
               .value_or(u"?"_s)
               .section(u'\n', 1);
}

// A file readable by its group but writable by a named user, so the ACL's mask (rw-)
// differs from the owning group's entry (r--), and with a user attribute of 4-byte text.
std::optional<QString> FileWithAcl(const quarrix::test::TempDir &dir, const QString &name)
{
    const QString path = dir.write(name, "old €\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    if (!Tool(u"setfacl"_s, {u"-m"_s, u"u:nobody:rw"_s, path}) ||
        !Tool(u"setfattr"_s, {u"-n"_s, u"user.note"_s, u"-v"_s, u"🙂 文字"_s, path}))
        return std::nullopt;
    return path;
}

ino_t InodeOf(const QString &path)
{
    struct stat st
    {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

TEST(ExtendedAttributes, RewritesBackupsAndRestoresKeepEveryAttributeAndTheAcl)
{
    quarrix::test::TempDir dir;
    const std::optional<QString> path = FileWithAcl(dir, u"€.txt"_s);
    if (!path)
        GTEST_SKIP() << "the file system or the tools lack ACLs or user attributes";
    const QString before = AccessOf(*path);
    ASSERT_TRUE(before.contains(u"user:nobody:rw-"_s) && before.contains(u"group::r--"_s) &&
                before.contains(u"user.note"_s))
        << before.toStdString();

    const ino_t inode = InodeOf(*path);
    ASSERT_TRUE(WriteFileReplacing(*path, "new €\n"));
    EXPECT_NE(InodeOf(*path), inode); // a new file took the name
    EXPECT_EQ(AccessOf(*path), before);

    const QString backup = dir.filePath(u"€.~txt"_s);
    ASSERT_TRUE(CopyFileReplacing(*path, backup));
    EXPECT_EQ(AccessOf(backup), before);

    // A restore where names cannot be swapped in one step copies the file instead.
    const QString other = dir.write(u"other"_s, "other");
    FileCalls::FailNth(FileCalls::Call::RenameExchange, 1, EINVAL);
    ASSERT_TRUE(ExchangeFiles(*path, other));
    FileCalls::ClearFailures();
    EXPECT_EQ(AccessOf(other), before);
    EXPECT_EQ(dir.read(u"other"_s), QByteArray("new €\n"));
}

TEST(ExtendedAttributes, AFileWhoseAttributesCannotBeCopiedIsRewrittenInPlace)
{
    quarrix::test::TempDir dir;
    const std::optional<QString> path = FileWithAcl(dir, u"a.txt"_s);
    if (!path)
        GTEST_SKIP() << "the file system or the tools lack ACLs or user attributes";
    const QString before = AccessOf(*path);
    const ino_t inode = InodeOf(*path);
    FileCalls::FailNth(FileCalls::Call::SetAttribute, 1, EPERM);
    ASSERT_TRUE(WriteFileReplacing(*path, "new\n"));
    FileCalls::ClearFailures();
    EXPECT_EQ(InodeOf(*path), inode);
    EXPECT_EQ(AccessOf(*path), before);
    EXPECT_EQ(dir.read(u"a.txt"_s), QByteArray("new\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A backup copy that could not take them is refused, naming both files.
    FileCalls::FailNth(FileCalls::Call::SetAttribute, 1, EPERM);
    QString error;
    EXPECT_FALSE(CopyFileReplacing(*path, dir.filePath(u"a.~txt"_s), &error));
    FileCalls::ClearFailures();
    EXPECT_TRUE(error.startsWith(u"copy "_s + *path + u" to "_s + dir.filePath(u"a.~txt"_s)))
        << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
