/*
 * Runs the command-line program as a child process against a small temporary tree. It checks
 * replace, delete, restore, search export and lost output through exit codes, standard output, the
 * last line of standard error and the files left on disk. SetUp writes a file with two matches,
 * one with no match, and one in a subfolder with CR LF endings. Every command runs as its own
 * process, so runs within a test share only the files and the environment they are given.
 */
#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

class FileCommandsCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.write(u"tree/a.txt"_s, "a cat\nCAT\n");
        dir.write(u"tree/b.txt"_s, "no match\n");
        dir.write(u"tree/sub/c.txt"_s, "cat\r\n");
        // Only runs given dataHome see this variable; their trash then lands under data/Trash in
        // the temporary folder, where the delete test reads it.
        dataHome.insert(u"XDG_DATA_HOME"_s, dir.filePath(u"data"_s));
    }

    QString Tree() const { return dir.filePath(u"tree"_s); }
    QString InTree(const QString &name) const { return dir.filePath(u"tree/"_s + name); }

    quarrix::test::TempDir dir;
    QProcessEnvironment dataHome;
};

} // namespace

TEST_F(FileCommandsCli, ReplaceWithYesReplacesEveryFoundFileAndKeepsBackups)
{
    const CliRun run =
        RunCli({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--yes"_s, Tree()});
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    // b.txt has no match, so it is neither listed nor backed up; only changed files are printed,
    // one path per line.
    EXPECT_EQ(run.outLines(), QStringList({InTree(u"a.txt"_s), InTree(u"sub/c.txt"_s)}));
    EXPECT_EQ(run.errLines.last(), u"2 file(s) replaced"_s);
    // "CAT" is replaced as well as "cat", so the search ignores case here.
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a dog\ndog\n"));
    EXPECT_EQ(dir.read(u"tree/sub/c.txt"_s), QByteArray("dog\r\n"));
    // The backup puts a tilde before the extension, so a.txt gives a.~txt, and it holds the
    // content from before the replace.
    EXPECT_EQ(dir.read(u"tree/a.~txt"_s), QByteArray("a cat\nCAT\n"));
    EXPECT_FALSE(QFileInfo::exists(InTree(u"b.~txt"_s)));
}

TEST_F(FileCommandsCli, ReplaceThatChangesNothingKeepsTheBackupAndSaysWhy)
{
    // An older backup is written first, so the test can tell that a replace that changed nothing
    // left it alone.
    dir.write(u"tree/a.~txt"_s, "the only backup\n");
    // The search finds "a cat" by the pattern; the replacement looks for "c*t" itself.
    const CliRun run =
        RunCli({u"replace"_s, u"-s"_s, u"c*t"_s, u"-r"_s, u"zzz"_s, u"--yes"_s, Tree()});
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    // No file changed, so nothing is printed on standard output and the summary gives the reason.
    EXPECT_EQ(run.out, QString());
    EXPECT_EQ(run.errLines.last(), u"0 file(s) replaced - the replace text is matched literally"_s);
    EXPECT_EQ(dir.read(u"tree/a.~txt"_s), QByteArray("the only backup\n"));
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a cat\nCAT\n"));
    EXPECT_FALSE(QFileInfo::exists(InTree(u"sub/c.~txt"_s)));
}

TEST_F(FileCommandsCli, ReplaceRefusesToAskWithoutATerminal)
{
    const CliRun refused = RunCli({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, Tree()});
    // Exit code 2 is a refusal before any work: the file is untouched and the message points to
    // --yes.
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.errLines.join(u'\n').contains(u"--yes"_s));
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a cat\nCAT\n"));

    // With the option's prompt off nothing is asked, so no terminal is needed.
    const CliRun run = RunCli({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u""_s, u"-o"_s,
                               u"PromptBeforeOverwritingFiles=0"_s, u"-o"_s,
                               u"BackupBeforeOverwritingFiles=0"_s, Tree()});
    EXPECT_EQ(run.exitCode, 0);
    // An empty replace text removes the matches, so "a cat\nCAT\n" becomes "a \n\n"; with backups
    // off no a.~txt is made.
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a \n\n"));
    EXPECT_FALSE(QFileInfo::exists(InTree(u"a.~txt"_s)));
}

TEST_F(FileCommandsCli, ReplaceCountsFailedFilesAndExitsWithOne)
{
    QFile::setPermissions(InTree(u"a.txt"_s), QFile::ReadOwner);
    const CliRun run =
        RunCli({u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--yes"_s, Tree()});
    // One failed file sets the exit code to 1, even though sub/c.txt was still replaced.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines.last(), u"1 file(s) replaced - 1 file(s) failed"_s);
    EXPECT_TRUE(run.errLines.join(u'\n').contains(InTree(u"a.txt"_s)));
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a cat\nCAT\n"));
}

TEST_F(FileCommandsCli, DeleteToTheTrashOrForGood)
{
    // -m limits the delete to a.txt; with dataHome the freedesktop trash under XDG_DATA_HOME
    // receives it.
    const CliRun trashed = RunCli({u"delete"_s, u"-m"_s, u"a.txt"_s, u"--yes"_s, Tree()}, dataHome);
    ASSERT_EQ(trashed.exitCode, 0) << trashed.errLines.join(u'\n').toStdString();
    EXPECT_EQ(trashed.errLines.last(), u"1 file(s) deleted"_s);
    EXPECT_FALSE(QFileInfo::exists(InTree(u"a.txt"_s)));
    EXPECT_EQ(dir.read(u"data/Trash/files/a.txt"_s), QByteArray("a cat\nCAT\n"));

    // With the delete prompt off, --yes is not needed; with no mask, the two files left, b.txt and
    // sub/c.txt, are removed without going to the trash.
    const CliRun removed =
        RunCli({u"delete"_s, u"--permanent"_s, u"-o"_s, u"PromptBeforeDeletingFiles=0"_s, Tree()},
               dataHome);
    EXPECT_EQ(removed.exitCode, 0);
    EXPECT_EQ(removed.errLines.last(), u"2 file(s) deleted"_s);
    EXPECT_FALSE(QFileInfo::exists(InTree(u"b.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"data/Trash/files/b.txt"_s)));
}

TEST_F(FileCommandsCli, RestoreSwapsOrSaysItFailed)
{
    dir.write(u"tree/a.~txt"_s, "backup\n");
    // Restore swaps the file and its backup rather than copying one over the other, so both
    // contents survive.
    const CliRun run = RunCli({u"restore"_s, InTree(u"a.txt"_s)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("backup\n"));
    EXPECT_EQ(dir.read(u"tree/a.~txt"_s), QByteArray("a cat\nCAT\n"));

    // b.txt has no backup and fails, yet a.txt after it is still swapped back, so one failed file
    // does not stop the rest; the exit code is still 1.
    const CliRun failed = RunCli({u"restore"_s, InTree(u"b.txt"_s), InTree(u"a.txt"_s)});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.errLines.contains(u"Restore failed."_s));
    EXPECT_EQ(dir.read(u"tree/a.txt"_s), QByteArray("a cat\nCAT\n"));
}

TEST_F(FileCommandsCli, SearchExportWritesTheCsvFileWithABackup)
{
    // An export file that exists already is kept as list.~csv before it is overwritten.
    const QString csv = dir.write(u"list.csv"_s, "old\r\n");
    const CliRun run =
        RunCli({u"search"_s, u"-m"_s, u"*.txt"_s, u"-n"_s, u"--export"_s, csv, Tree()});
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    const QList<QByteArray> lines = dir.read(u"list.csv"_s).split('\n');
    // Rows end in CR LF, so splitting on LF leaves a CR at each row end and one empty piece after
    // the last row.
    ASSERT_EQ(lines.size(), 4); // header, a.txt, b.txt, and nothing after the last CR LF
    EXPECT_EQ(lines[0], QByteArray("\"Name\",\"Details\",\"Size\",\"Date Modified\",\"Location\","
                                   "\"Hits Count\",\"Hash\"\r"));
    // The 10-byte a.txt shows as 1 KB, so sizes are rounded up to whole kilobytes.
    EXPECT_TRUE(lines[1].startsWith("\"a.txt\",\"\",\"1 KB\",\""));
    EXPECT_TRUE(lines[2].startsWith("\"b.txt\","));
    EXPECT_EQ(dir.read(u"list.~csv"_s), QByteArray("old\r\n"));

    // The export to list.CSV is refused with code 2, and no file is created.
    const CliRun refused =
        RunCli({u"search"_s, u"--export"_s, dir.filePath(u"list.CSV"_s), Tree()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"list.CSV"_s)));
}

// Output that cannot be written is a failure for every command: a message on standard
// error and exit status 1, while the command's work itself is done.
TEST_F(FileCommandsCli, EveryCommandFailsWhenItsOutputIsLost)
{
    // Every write to /dev/full fails with no space left, which makes all output on standard output
    // fail.
    if (!QFileInfo(u"/dev/full"_s).isWritable())
        GTEST_SKIP() << "no writable /dev/full here";
    QProcessEnvironment environment = dataHome;
    environment.insert(u"QUARRIX_CONFIG_HOME"_s, dir.filePath(u"cfg"_s));
    // A stored Version gives the settings get case a value to print.
    ASSERT_EQ(RunCli({u"settings"_s, u"set"_s, u"Version"_s, u"1"_s}, environment).exitCode, 0);
    // A backup of b.txt gives the restore case real work to do.
    dir.write(u"tree/b.~txt"_s, "backup\n");
    struct Case
    {
        QStringList arguments;
        const char *done; ///< the file the command changed, checked below
    };
    const Case cases[] = {
        {{u"search"_s, Tree()}, nullptr},
        {{u"replace"_s, u"-s"_s, u"cat"_s, u"-r"_s, u"dog"_s, u"--yes"_s, Tree()}, "a.txt"},
        {{u"restore"_s, InTree(u"b.txt"_s)}, "b.txt"},
        {{u"delete"_s, u"-m"_s, u"c.txt"_s, u"--permanent"_s, u"--yes"_s, Tree()}, "sub/c.txt"},
        {{u"settings"_s, u"get"_s, u"Version"_s}, nullptr},
        {{u"--help"_s}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        // The content from before the run is kept, so the check below shows the command changed
        // its file even though its output was lost.
        const QByteArray before = c.done ? dir.read(u"tree/"_s + QString::fromUtf8(c.done)) : "";
        // Standard output goes to /dev/full, so run.out stays empty and only standard error is
        // read.
        const CliRun run = RunCli(c.arguments, environment, u"/dev/full"_s);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_FALSE(run.errLines.isEmpty());
        EXPECT_TRUE(
            run.errLines.last().startsWith(u"quarrix-cli: cannot write to standard output"_s))
            << run.errLines.last().toStdString();
        if (c.done) {
            EXPECT_NE(dir.read(u"tree/"_s + QString::fromUtf8(c.done)), before);
        }
    }
}
