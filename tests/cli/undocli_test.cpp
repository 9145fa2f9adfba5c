/*
 * Checks the undo command after replace and delete runs of the CLI: files still as the run left
 * them come back, changed ones are left alone and reported, and the run is then marked as undone.
 * The fixture gives each test three files, a state folder of its own set through
 * QUARRIX_STATE_HOME, and a data home that holds the trash.
 */
#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

// Three files holding "word", and a state folder and data home (for the trash) of the
// test's own.
class UndoCli : public ::testing::Test
{
protected:
    UndoCli()
    {
        // Each file's text names the file, for example "a word in one.txt\n", so the restored
        // contents tell the files apart.
        for (const char *name : {"one.txt", "two.txt", "three.txt"})
            paths.append(dir.write(u"tree/"_s + QString::fromLatin1(name),
                                   QByteArray("a word in ") + name + '\n'));
        environment.insert(u"QUARRIX_STATE_HOME"_s, dir.filePath(u"state"_s));
        environment.insert(u"XDG_DATA_HOME"_s, dir.mkdir(u"data"_s));
    }

    CliRun Cli(const QStringList &arguments) { return RunCli(arguments, environment); }

    QByteArray Read(int file) const
    {
        QFile in(paths[file]);
        // A file that cannot be opened reads as "(missing)", which no test content equals.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(missing)");
    }

    quarrix::test::TempDir dir;
    QStringList paths;
    QProcessEnvironment environment;
};

TEST_F(UndoCli, FileChangedSinceTheRunIsLeftAloneWhileTheOthersComeBack)
{
    const QByteArray two = Read(1);
    const QByteArray three = Read(2);
    // Replaces "word" in all three files with the option BackupBeforeOverwritingFiles set to 0.
    ASSERT_EQ(Cli({u"replace"_s, u"-s"_s, u"word"_s, u"-r"_s, u"WORD"_s, u"--yes"_s, u"-o"_s,
                   u"BackupBeforeOverwritingFiles=0"_s, dir.filePath(u"tree"_s)})
                  .exitCode,
              0);
    dir.write(u"tree/one.txt"_s, "edited by hand\n");

    // Without a terminal the question cannot be asked.
    EXPECT_EQ(Cli({u"undo"_s}).exitCode, 2);
    // The refused run undid nothing: two.txt still holds the replaced text.
    EXPECT_NE(Read(1), two);

    const CliRun undo = Cli({u"undo"_s, u"--yes"_s});
    // Exit code 1 because one file was left alone, while the other two came back.
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_TRUE(undo.outLines().contains(paths[0] + u": changed since the run, left alone"_s))
        << undo.out.toStdString();
    EXPECT_EQ(Read(0), QByteArray("edited by hand\n"));
    EXPECT_EQ(Read(1), two);
    EXPECT_EQ(Read(2), three);

    const CliRun again = Cli({u"undo"_s, u"--yes"_s});
    // The run is already undone, so a second undo finds nothing.
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.errLines, QStringList{u"Nothing to undo."_s});

    const CliRun list = Cli({u"undo"_s, u"--list"_s});
    ASSERT_EQ(list.outLines().size(), 1);
    const QString line = list.outLines().first();
    // The list still shows the run, marked as undone, with its three files.
    EXPECT_TRUE(
        line.contains(u"  replace  "_s + dir.filePath(u"tree"_s) + u"  3 file(s) (undone)"_s))
        << line.toStdString();
}

TEST_F(UndoCli, FilesDeletedForGoodComeBackWithTheirPermissionsUnlessTheirPathIsTaken)
{
    // Gives two.txt mode 0640, so its permissions after the undo can be checked.
    QFile::setPermissions(paths[1], QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QByteArray two = Read(1);
    ASSERT_EQ(Cli({u"delete"_s, u"--permanent"_s, u"--yes"_s, dir.filePath(u"tree"_s)}).exitCode,
              0);
    // A new file now takes three.txt's path, so the undo must not write over it.
    dir.write(u"tree/three.txt"_s, "another file\n");

    const CliRun undo = Cli({u"undo"_s, u"--yes"_s});
    EXPECT_EQ(undo.exitCode, 1);
    EXPECT_TRUE(undo.outLines().contains(paths[2] + u": changed since the run, left alone"_s));
    EXPECT_EQ(Read(1), two);
    // Masking with 0x0777 keeps Qt's user, group and other bits, so 0x0640 means read and write
    // for the user and read for the group.
    EXPECT_EQ(QFileInfo(paths[1]).permissions() & 0x0777, QFileDevice::Permissions(0x0640));
    EXPECT_EQ(Read(2), QByteArray("another file\n"));
    EXPECT_EQ(Read(0), QByteArray("a word in one.txt\n"));
}

TEST_F(UndoCli, FilesMovedToTheTrashComeBackAndLeaveTheTrash)
{
    const QByteArray one = Read(0);
    // Without --permanent, the delete moves the files into the trash under the test's data home.
    ASSERT_EQ(Cli({u"delete"_s, u"--yes"_s, dir.filePath(u"tree"_s)}).exitCode, 0);
    ASSERT_FALSE(QFile::exists(paths[0]));
    const CliRun undo = Cli({u"undo"_s, u"--yes"_s});
    EXPECT_EQ(undo.exitCode, 0) << undo.out.toStdString();
    // One output line per restored file.
    EXPECT_EQ(undo.outLines().size(), 3);
    EXPECT_EQ(Read(0), one);
    const QDir trash(dir.filePath(u"data/Trash"_s));
    // Both trash folders are empty, so the entries left the trash along with the files.
    EXPECT_TRUE(QDir(trash.filePath(u"files"_s)).isEmpty());
    EXPECT_TRUE(QDir(trash.filePath(u"info"_s)).isEmpty());
}

} // namespace
