/*
 * Tests FileRestore, which swaps a file's contents with its backup, named by putting a tilde
 * before the extension, as in notes.txt and notes.~txt. RestoreRow works on a row of a list,
 * reports failure through the prompt and calls a refresh callback on the row after each success.
 * Restore works on a path and can fill in an error text. The tests check that two swaps return to
 * the start and that no temporary file stays behind. They also check that failures leave both
 * files as they were, and how symbolic and hard links are treated. BlockedFile forces a late
 * failure and undoes itself on exit.
 */
#include "commands/filerestore.h"
#include "commands/plainrowlist.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

// The row's location is the temp folder and its caption the file name, so its full path is the
// file written there.
ResultRow RowFor(const test::TempDir &dir, const QString &name)
{
    ResultRow row;
    row.caption = name;
    row.subItems[siLocation] = dir.path();
    return row;
}

/// Makes the last step of a restore fail: the file cannot be read (another user), or,
/// for root, who reads everything, it cannot be replaced (immutable). Undone on exit.
class BlockedFile
{
public:
    explicit BlockedFile(const QString &path)
        : m_file(path), m_path(QFile::encodeName(path)), m_permissions(QFile::permissions(path))
    {
        // Root reads files regardless of permission bits, so for root the file is made immutable
        // instead; either way the restore cannot finish.
        if (::geteuid() != 0) {
            // Write-only for the owner, so the file can no longer be read; blocked() reports
            // whether this took effect.
            m_blocked = QFile::setPermissions(path, QFile::WriteOwner);
            return;
        }
        m_blocked = SetImmutable(true);
    }
    ~BlockedFile()
    {
        // Undoes whichever block the constructor chose, using the same user check.
        if (::geteuid() == 0)
            SetImmutable(false);
        else
            QFile::setPermissions(m_file, m_permissions);
    }
    // Not copyable, so the block is undone exactly once.
    BlockedFile(const BlockedFile &) = delete;
    BlockedFile &operator=(const BlockedFile &) = delete;

    bool blocked() const { return m_blocked; }

private:
    bool SetImmutable(bool on)
    {
        // Reads the inode flags, changes only the immutable bit and writes them back. It returns
        // false if the open or either ioctl fails, for instance where the user or file system
        // cannot set that flag.
        const int fd = ::open(m_path.constData(), O_RDONLY | O_CLOEXEC);
        int flags = 0;
        bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        // Closes the descriptor whenever it was opened, success or not.
        if (fd >= 0)
            ::close(fd);
        return ok;
    }

    QString m_file;
    QByteArray m_path;
    QFile::Permissions m_permissions;
    bool m_blocked = false;
};

} // namespace

TEST(FileRestore, SwapsFileAndBackupTwice)
{
    test::TempDir dir;
    dir.write(u"notes.txt"_s, "current");
    // The backup is longer, so the refreshed size differs after each swap.
    dir.write(u"notes.~txt"_s, "backup, longer");
    PlainRowList rows({RowFor(dir, u"notes.txt"_s)});
    test::ScriptedPrompt prompt;
    int refreshed = 0;
    // Writes the file's current size into the size column and counts calls; RestoreRow is expected
    // to call it after each successful swap.
    const auto refresh = [&](ResultRow &row) {
        row.subItems[siSize] = QString::number(QFileInfo(row.FullPath()).size());
        ++refreshed;
    };

    ASSERT_TRUE(FileRestore::RestoreRow(rows, 0, prompt, refresh));
    EXPECT_EQ(dir.read(u"notes.txt"_s), QByteArray("backup, longer"));
    EXPECT_EQ(dir.read(u"notes.~txt"_s), QByteArray("current"));
    // 14 is the length of "backup, longer", now held in notes.txt.
    EXPECT_EQ(rows.At(0).subItems[siSize], u"14"_s);
    // A second restore swaps the pair back.
    ASSERT_TRUE(FileRestore::RestoreRow(rows, 0, prompt, refresh));
    EXPECT_EQ(dir.read(u"notes.txt"_s), QByteArray("current"));
    EXPECT_EQ(dir.read(u"notes.~txt"_s), QByteArray("backup, longer"));
    EXPECT_EQ(refreshed, 2);
    // A successful restore asks nothing.
    EXPECT_TRUE(prompt.questions.isEmpty());
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Names and text with characters of 3 and 4 UTF-8 bytes, in the name and the extension.
TEST(FileRestore, NamesInAnyScriptAreSwapped)
{
    // Two cases: non-ASCII characters in the stem, and an extension made only of non-ASCII
    // characters, where the tilde still goes right after the dot.
    const struct
    {
        QString name, backup;
    } cases[] = {
        {u"\u20ac \u732b \U0001F408.txt"_s, u"\u20ac \u732b \U0001F408.~txt"_s},
        {u"notes.\u732b\U0001F408"_s, u"notes.~\u732b\U0001F408"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        test::TempDir dir;
        const QString path = dir.write(c.name, "now \xe2\x82\xac\n");
        dir.write(c.backup, "before \xf0\x9f\x90\x88\n");
        QString error;
        // Restore by path, with the error text shown if it fails.
        ASSERT_TRUE(FileRestore::Restore(path, &error)) << error.toStdString();
        EXPECT_EQ(dir.read(c.name), QByteArray("before \xf0\x9f\x90\x88\n"));
        EXPECT_EQ(dir.read(c.backup), QByteArray("now \xe2\x82\xac\n"));
        // Exactly the two files remain, so no temporary file is left.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
}

TEST(FileRestore, MissingBackupFailsWithAMessage)
{
    test::TempDir dir;
    dir.write(u"notes.txt"_s, "current");
    PlainRowList rows({RowFor(dir, u"notes.txt"_s)});
    test::ScriptedPrompt prompt;
    // No backup exists, so the call fails; one error box with only an Ok button reports it, and
    // notes.txt keeps its text.
    EXPECT_FALSE(FileRestore::RestoreRow(rows, 0, prompt, {}));
    EXPECT_EQ(prompt.questions, QStringList{u"Restore failed."_s});
    EXPECT_EQ(prompt.lastButtons, PromptButton::Ok);
    EXPECT_EQ(prompt.lastIcon, PromptIcon::Error);
    EXPECT_EQ(dir.read(u"notes.txt"_s), QByteArray("current"));
}

TEST(FileRestore, FailedStepPutsTheBackupBack)
{
    test::TempDir dir;
    const QString path = dir.write(u"notes.txt"_s, "current");
    dir.write(u"notes.~txt"_s, "backup");
    {
        const BlockedFile blocked(path);
        if (!blocked.blocked())
            GTEST_SKIP() << "cannot block the file here";
        QString error;
        EXPECT_FALSE(FileRestore::Restore(path, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Both files read as before and no extra file stays, so the failed step left no partial swap.
    EXPECT_EQ(dir.read(u"notes.txt"_s), QByteArray("current"));
    EXPECT_EQ(dir.read(u"notes.~txt"_s), QByteArray("backup"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FileRestore, ReadOnlyFileIsRefused)
{
    test::TempDir dir;
    const QString path = dir.write(u"notes.txt"_s, "current");
    dir.write(u"notes.~txt"_s, "backup");
    // Readable by the owner only; the restore must refuse and change neither file.
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_FALSE(FileRestore::Restore(path));
    EXPECT_EQ(dir.read(u"notes.txt"_s), QByteArray("current"));
    EXPECT_EQ(dir.read(u"notes.~txt"_s), QByteArray("backup"));
}

TEST(FileRestore, LinkStaysALinkAndItsTargetIsSwapped)
{
    test::TempDir dir;
    // The real file lives in a subfolder, and notes.txt beside the backup is a symbolic link to
    // it.
    const QString target = dir.write(u"real/notes.txt"_s, "current");
    const QString link = dir.filePath(u"notes.txt"_s);
    ASSERT_TRUE(QFile::link(target, link));
    dir.write(u"notes.~txt"_s, "backup");
    // The link is kept, the target takes the backup's text, and the backup takes the target's old
    // text.
    ASSERT_TRUE(FileRestore::Restore(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(dir.read(u"real/notes.txt"_s), QByteArray("backup"));
    EXPECT_EQ(dir.read(u"notes.~txt"_s), QByteArray("current"));
}

// A file with two names keeps its inode, so both names show the restored text; the
// times are swapped with the contents.
TEST(FileRestore, HardLinkedFileSwapsContentsInPlace)
{
    test::TempDir dir;
    const QString file = dir.write(u"a/h.txt"_s, "replaced text");
    const QString other = dir.filePath(u"h2.txt"_s);
    // h2.txt shares the inode of a/h.txt.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    const QString backup = dir.write(u"a/h.~txt"_s, "original");
    // A fixed modification time for the backup, to show that times travel with the contents.
    const QDateTime backupTime = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    QFile backupFile(backup);
    ASSERT_TRUE(backupFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(backupFile.setFileTime(backupTime, QFileDevice::FileModificationTime));
    backupFile.close();

    QString error;
    // Both names must show the restored text, so the inode is kept and only its contents are
    // replaced.
    ASSERT_TRUE(FileRestore::Restore(file, &error)) << error.toStdString();
    EXPECT_EQ(dir.read(u"a/h.txt"_s), QByteArray("original"));
    EXPECT_EQ(dir.read(u"h2.txt"_s), QByteArray("original"));
    EXPECT_EQ(dir.read(u"a/h.~txt"_s), QByteArray("replaced text"));
    // The file now carries the backup's modification time.
    EXPECT_EQ(QFileInfo(file).lastModified(), backupTime);
    // Swapping back is seen through the second name too.
    ASSERT_TRUE(FileRestore::Restore(file, &error)) << error.toStdString();
    EXPECT_EQ(dir.read(u"h2.txt"_s), QByteArray("replaced text"));
    EXPECT_EQ(dir.read(u"a/h.~txt"_s), QByteArray("original"));
}
