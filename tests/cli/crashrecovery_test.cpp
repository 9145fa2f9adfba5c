#include "cli/clirun.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::test::CliRun;
using quarrix::test::RunCli;

namespace {

// Three pieces of the in-place writer and more, with 3- and 4-byte characters.
QByteArray BigText()
{
    QByteArray text;
    for (int line = 0; text.size() < 3 * 1024 * 1024 + 100; ++line)
        text += "word € 文字 🙂 " + QByteArray::number(line) + '\n';
    return text;
}

QByteArray Replaced(QByteArray text)
{
    return text.replace("word", "WORD-longer");
}

// Runs a replace that kills itself at `step`; the tree holds a file with two names
// (rewritten in place) and an ordinary one (replaced by a new file).
class CrashRecovery : public ::testing::Test
{
protected:
    void SetUp() override { MakeTree(); }

    void MakeTree()
    {
        QDir(dir.filePath(u"tree"_s)).removeRecursively();
        QFile::remove(dir.filePath(u"other name"_s));
        big = dir.write(u"tree/big €.txt"_s, BigText());
        ASSERT_EQ(::link(QFile::encodeName(big).constData(),
                         QFile::encodeName(dir.filePath(u"other name"_s)).constData()),
                  0);
        dir.write(u"tree/plain 文字.txt"_s, "word 🙂\n");
    }

    CliRun ReplaceKilledAt(const QString &step, bool backups)
    {
        QProcessEnvironment environment;
        environment.insert(u"QUARRIX_TEST_KILL_AT"_s, step);
        return RunCli({u"replace"_s, u"-s"_s, u"word"_s, u"-r"_s, u"WORD-longer"_s, u"--yes"_s,
                       u"-o"_s, u"BackupBeforeOverwritingFiles="_s + (backups ? u"1"_s : u"0"_s),
                       dir.filePath(u"tree"_s)},
                      environment);
    }

    // Every file of the tree is wholly old or wholly new, both names of the linked file
    // agree, nothing else is left in the tree or the journal, and backups hold the old
    // content.
    void ExpectWholeFiles()
    {
        const QByteArray bigNow = dir.read(u"tree/big €.txt"_s);
        EXPECT_TRUE(bigNow == BigText() || bigNow == Replaced(BigText()));
        EXPECT_EQ(dir.read(u"other name"_s), bigNow);
        const QByteArray plainNow = dir.read(u"tree/plain 文字.txt"_s);
        EXPECT_TRUE(plainNow == "word 🙂\n" || plainNow == "WORD-longer 🙂\n")
            << plainNow.data();
        const QStringList entries =
            QDir(dir.filePath(u"tree"_s)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : entries) {
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
            if (name == u"big €.~txt"_s) {
                EXPECT_EQ(dir.read(u"tree/"_s + name), BigText());
            }
            if (name == u"plain 文字.~txt"_s) {
                EXPECT_EQ(dir.read(u"tree/"_s + name), QByteArray("word 🙂\n"));
            }
        }
        const QString journal = qEnvironmentVariable("QUARRIX_STATE_HOME") + u"/journal"_s;
        EXPECT_TRUE(QDir(journal).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    quarrix::test::TempDir dir;
    QString big;
};

} // namespace

TEST_F(CrashRecovery, AReplaceKilledAtAnyStepIsPutBackByTheNextRun)
{
    const struct
    {
        QString step;
        bool backups;
        bool putBack; ///< whether the next run must put the linked file back
    } cases[] = {
        {u"in-place-copy-kept"_s, false, true},
        {u"in-place-piece-written#2"_s, false, true},
        // Written and flushed, but the copy not yet removed: the old content comes back.
        {u"in-place-written"_s, false, true},
        {u"in-place-copy-kept"_s, true, true},
        {u"in-place-piece-written#3"_s, true, true},
        {u"new-file-written"_s, true, false},
        {u"new-file-named"_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step.toStdString() + (c.backups ? " with backups" : ""));
        MakeTree();
        const CliRun killed = ReplaceKilledAt(c.step, c.backups);
        ASSERT_EQ(killed.exitCode, -1) << "not killed";
        // The half-written file is there to see before the next run.
        if (c.step.startsWith(u"in-place-piece"_s)) {
            EXPECT_NE(dir.read(u"tree/big €.txt"_s), BigText());
        }

        const CliRun next = RunCli({u"search"_s, u"-s"_s, u"nothing"_s, dir.filePath(u"tree"_s)});
        const QString said = next.errLines.join(u'\n');
        EXPECT_EQ(said.contains(u"put back the old content of "_s + big), c.putBack)
            << said.toStdString();
        if (c.putBack) {
            EXPECT_EQ(dir.read(u"tree/big €.txt"_s), BigText());
        }
        ExpectWholeFiles();
    }
}

TEST_F(CrashRecovery, ARunThatIsNotKilledLeavesNothingBehind)
{
    const CliRun run = ReplaceKilledAt(u"no-such-step"_s, false);
    ASSERT_EQ(run.exitCode, 0) << run.errLines.join(u'\n').toStdString();
    EXPECT_EQ(dir.read(u"other name"_s), Replaced(BigText()));
    EXPECT_EQ(dir.read(u"tree/plain 文字.txt"_s), QByteArray("WORD-longer 🙂\n"));
    ExpectWholeFiles();
}
