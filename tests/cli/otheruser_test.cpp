/*
 * Runs the command-line program as the user nobody, through setpriv, on files that root creates
 * and then hands over with Own. It checks replacing when the folder, the file or a backup belongs
 * to someone else. SetUp skips unless the test runs as root with that user and /usr/bin/setpriv.
 * It opens the temporary folder to others and gives nobody a private home. RunAsNobody points the
 * config and state folders and HOME into that home, so all its runs share one journal. Inodes show
 * whether a file was rewritten in place or swapped for a new one.
 */
#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

// Runs quarrix-cli as the user "nobody" on a tree that root prepares: the permission
// and ownership paths that a test running as root never takes by itself.
class OtherUser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const passwd *entry = ::getpwnam("nobody");
        if (::geteuid() != 0 || entry == nullptr || !QFile::exists(u"/usr/bin/setpriv"_s))
            GTEST_SKIP() << "needs root, the user nobody and setpriv";
        nobody = entry->pw_uid;
        nobodyGroup = entry->pw_gid;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        Own(dir.mkdir(u"home"_s), 0700);
    }

    // An ASSERT in this helper returns only from Own; the test is marked failed but its caller
    // goes on.
    void Own(const QString &path, mode_t mode) const
    {
        const QByteArray name = QFile::encodeName(path);
        ASSERT_EQ(::chown(name.constData(), nobody, nobodyGroup), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
    }

    // The environment is taken by value, so each call adds the home paths to its own copy.
    CliRun RunAsNobody(const QStringList &arguments, QProcessEnvironment environment = {}) const
    {
        environment.insert(u"QUARRIX_CONFIG_HOME"_s, dir.filePath(u"home/config"_s));
        environment.insert(u"QUARRIX_STATE_HOME"_s, dir.filePath(u"home/state"_s));
        environment.insert(u"HOME"_s, dir.filePath(u"home"_s));
        return quarrix::test::RunCliUnprivileged(arguments, environment);
    }

    quarrix::test::TempDir dir;
    uid_t nobody = 0;
    gid_t nobodyGroup = 0;
};

// A failed stat leaves st zeroed, so the result is 0.
ino_t InodeOf(const QString &path)
{
    struct stat st
    {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

} // namespace

TEST_F(OtherUser, AWritableFileInAFolderItMayNotWriteIsRewrittenInPlace)
{
    // The folder stays root's, so nobody may not create entries in it, while the file is nobody's
    // and writable.
    const QString folder = dir.mkdir(u"read-only 文字"_s);
    const QString file = dir.write(u"read-only 文字/f €.txt"_s, "cat 🙂\n");
    Own(file, 0644);
    // The same inode after the run shows the file was written in place, because no new file could
    // be made in that folder.
    const ino_t inode = InodeOf(file);
    const CliRun run = RunAsNobody({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--yes"_s,
                                    u"-o"_s, u"BackupBeforeOverwritingFiles=0"_s, folder});
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"read-only 文字/f €.txt"_s), QByteArray("dog 🙂\n"));
    EXPECT_EQ(InodeOf(file), inode);
    // A single entry means no temporary or backup file was left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A backup copy cannot be made there: the error names the folder.
    const CliRun backup =
        RunAsNobody({u"replace"_s, u"-s"_s, u"dog"_s, u"-r"_s, u"cat"_s, u"--yes"_s, folder});
    EXPECT_EQ(backup.exitCode, 1);
    EXPECT_TRUE(backup.errLines.join(u'\n').contains(u"create a new file in "_s + folder +
                                                     u": Permission denied"_s))
        << backup.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"read-only 文字/f €.txt"_s), QByteArray("dog 🙂\n"));
}

TEST_F(OtherUser, ABackupAnotherUserOwnsInASharedFolderIsNamed)
{
    const QString folder = dir.mkdir(u"shared"_s);
    ::chmod(QFile::encodeName(folder).constData(), 01777);
    Own(dir.write(u"shared/f.txt"_s, "cat\n"), 0644);
    // Mode 0666 lets nobody write the backup's bytes, but the sticky bit stops it from replacing
    // the root-owned entry, which gives "Operation not permitted" and leaves f.txt unchanged.
    const QString backup = dir.write(u"shared/f.~txt"_s, "root's\n");
    ::chmod(QFile::encodeName(backup).constData(), 0666);
    const CliRun run =
        RunAsNobody({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--yes"_s, folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.errLines.join(u'\n').contains(u"replace "_s + backup + u": Operation not permitted"_s))
        << run.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"shared/f.txt"_s), QByteArray("cat\n"));
    EXPECT_EQ(dir.read(u"shared/f.~txt"_s), QByteArray("root's\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(OtherUser, AFileOwnedByAnotherUserIsRewrittenInPlaceAndSurvivesAKill)
{
    const QString folder = dir.mkdir(u"open"_s);
    Own(folder, 0777);
    const QString file = dir.write(u"open/theirs 🙂.txt"_s, "cat and more text\n");
    ::chmod(QFile::encodeName(file).constData(), 0666); // root's, writable by all
    const QStringList replace = {
        u"replace"_s, u"-s"_s,    u"cat"_s, u"-r"_s,
        u"a"_s,       u"--yes"_s, u"-o"_s,  u"BackupBeforeOverwritingFiles=0"_s,
        folder};
    QProcessEnvironment kill;
    // The run is killed after the first in-place piece. "cat and more text\n" is 18 bytes and "a
    // and more text\n" is 16, so the old last two bytes "t\n" stay after the new text.
    kill.insert(u"QUARRIX_TEST_KILL_AT"_s, u"in-place-piece-written"_s);
    EXPECT_EQ(RunAsNobody(replace, kill).exitCode, -1);
    EXPECT_EQ(dir.read(u"open/theirs 🙂.txt"_s), QByteArray("a and more text\nt\n"));

    // A later run, here a search for absent text, first puts back the old content recorded in the
    // journal.
    const CliRun next = RunAsNobody({u"search"_s, u"-s"_s, u"zzz"_s, folder});
    EXPECT_TRUE(next.errLines.join(u'\n').contains(u"put back the old content of "_s + file))
        << next.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"open/theirs 🙂.txt"_s), QByteArray("cat and more text\n"));

    const CliRun run = RunAsNobody(replace);
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"open/theirs 🙂.txt"_s), QByteArray("a and more text\n"));
    struct stat st
    {};
    ::stat(QFile::encodeName(file).constData(), &st);
    // The owner is still root, so the replace rewrote the file in place rather than putting a file
    // owned by nobody in its place.
    EXPECT_EQ(st.st_uid, 0u);
    // A single entry means no journal copy or temporary file was left in the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
}
