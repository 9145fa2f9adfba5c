#include "commands/deletecommand.h"
#include "commands/fileloop.h"
#include "commands/interruptedwork.h"
#include "commands/plainrowlist.h"
#include "commands/replacecommand.h"
#include "commands/runstore.h"
#include "commands/runundo.h"
#include "core/sha256.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "support/killedchild.h"
#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using quarrix::test::ScopedEnv;
using quarrix::test::TempDir;

namespace {

const QStringList kNames = {u"a0.txt"_s, u"a1.txt"_s, u"linked.txt"_s, u"a3 ü.txt"_s, u"a4.txt"_s};

// Replaces "word" in the files as the command line does: every row checked, no
// question, the run journaled.
// `inTurn` has the files replaced one at a time (a job that reports its rewrites has no
// concurrent work), so that the Nth pass of a kill point is in the Nth file.
PlainRowList CheckedRows(const QStringList &paths)
{
    QList<ResultRow> list;
    for (const QString &path : paths) {
        ResultRow row;
        row.caption = path.mid(path.lastIndexOf(u'/') + 1);
        row.subItems[siLocation] = path.left(path.lastIndexOf(u'/') + 1);
        row.checked = true;
        list.append(row);
    }
    return PlainRowList(list);
}

void ReplaceRun(const QStringList &paths, bool backups, const QString &replacement,
                bool inTurn = false)
{
    PlainRowList rows = CheckedRows(paths);
    ReplaceSettings settings;
    settings.searchString = u"word"_s;
    settings.replaceString = replacement;
    settings.backupBeforeOverwritingFiles = backups;
    settings.promptBeforeOverwritingFiles = false;
    ReplaceCommand command([&settings] { return settings; });
    if (inTurn)
        command.ReportRewrites([](const QString &, const ReplacePreview &) {});
    RunJournal journal(u"replace"_s, paths.first(), command.JournalOptions());
    FileLoopHooks hooks;
    hooks.journal = &journal;
    test::ScriptedPrompt prompt;
    FileLoop::Run(rows, command, prompt, hooks);
}

// Deletes the files to the trash as the command line does, journaled.
void TrashRun(const QStringList &paths)
{
    PlainRowList rows = CheckedRows(paths);
    DeleteCommand command([] { return DeleteSettings{false, true}; });
    RunJournal journal(u"delete"_s, paths.first(), command.JournalOptions());
    FileLoopHooks hooks;
    hooks.journal = &journal;
    test::ScriptedPrompt prompt;
    FileLoop::Run(rows, command, prompt, hooks);
}

// A tree of small files, one of them with a second name outside it (so it is rewritten
// in place), and a state folder of its own.
class RunUndoFixture : public ::testing::Test
{
protected:
    RunUndoFixture() : state("QUARRIX_STATE_HOME", QFile::encodeName(dir.filePath(u"state"_s)))
    {
        for (int i = 0; i < kNames.size(); ++i) {
            const QByteArray content = "word " + QByteArray::number(i) + "\r\nsecond word\n";
            paths.append(dir.write(u"tree/"_s + kNames[i], content));
            before.append(content);
        }
        EXPECT_EQ(::link(QFile::encodeName(paths[2]).constData(),
                         QFile::encodeName(dir.filePath(u"other name"_s)).constData()),
                  0);
    }

    void ExpectAsBefore()
    {
        for (int i = 0; i < paths.size(); ++i)
            EXPECT_EQ(dir.read(u"tree/"_s + kNames[i]), before[i]) << kNames[i].toStdString();
        EXPECT_EQ(dir.read(u"other name"_s), before[2]);
        for (const QString &name :
             QDir(dir.filePath(u"tree"_s)).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
    }

    TempDir dir;
    ScopedEnv state;
    QStringList paths;
    QList<QByteArray> before;
};

struct KilledCase
{
    const char *step;
    bool backups;
};

class KilledRunIsUndone : public RunUndoFixture, public ::testing::WithParamInterface<KilledCase>
{};

TEST_P(KilledRunIsUndone, EveryFileComesBackByteForByte)
{
    ASSERT_TRUE(test::RunKilledAt(
        GetParam().step, [this] { ReplaceRun(paths, GetParam().backups, u"WORD!"_s, true); }));
    ASSERT_NE(dir.read(u"tree/a0.txt"_s), before[0]);
    // What either program does first when it starts.
    InterruptedWork::PutBack();
    const std::optional<RunRecord> run = RunUndo::LastRun();
    ASSERT_TRUE(run);
    const UndoResult result = RunUndo::Undo(*run);
    EXPECT_TRUE(result.leftAlone.isEmpty()) << result.leftAlone.join(u'\n').toStdString();
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ExpectAsBefore();
}

// Killed after a file was replaced and before its completion record (a torn entry),
// between two files, while a file is rewritten in place, and after that rewrite.
INSTANTIATE_TEST_SUITE_P(Steps, KilledRunIsUndone,
                         ::testing::Values(KilledCase{"run-file-done#2", false},
                                           KilledCase{"run-file-done#2", true},
                                           KilledCase{"new-file-written#3", false},
                                           KilledCase{"new-file-written#3", true},
                                           KilledCase{"in-place-piece-written#1", false},
                                           KilledCase{"in-place-piece-written#1", true},
                                           KilledCase{"run-file-done#3", false},
                                           KilledCase{"run-file-done#3", true}));

// Killed after a file went to the trash and before the run wrote where it went: the
// file is found in the trash by its path and the time, and comes back with the others.
TEST_F(RunUndoFixture, TrashRunKilledRightAfterAMoveIsUndone)
{
    const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(dir.mkdir(u"data"_s)));
    ASSERT_TRUE(test::RunKilledAt("trash-moved#2", [this] { TrashRun(paths); }));
    ASSERT_FALSE(QFile::exists(paths[1]));
    InterruptedWork::PutBack();
    const std::optional<RunRecord> run = RunUndo::LastRun();
    ASSERT_TRUE(run);
    const UndoResult result = RunUndo::Undo(*run);
    EXPECT_TRUE(result.leftAlone.isEmpty()) << result.leftAlone.join(u'\n').toStdString();
    EXPECT_EQ(result.putBack, (QStringList{paths[1], paths[0]}));
    ExpectAsBefore();
    EXPECT_TRUE(QDir(dir.filePath(u"data/Trash/files"_s)).isEmpty());
    EXPECT_TRUE(QDir(dir.filePath(u"data/Trash/info"_s)).isEmpty());
}

// The run stays to be undone when a file could not be put back, and undoing it again
// brings that file back and leaves the others, back already, as they are.
TEST_F(RunUndoFixture, UndoThatFailedOnAFileCanBeRunAgain)
{
    const ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(dir.mkdir(u"data"_s)));
    TrashRun(paths);
    const std::optional<RunRecord> run = RunUndo::LastRun();
    ASSERT_TRUE(run);
    platform::FileCalls::FailNth(platform::FileCalls::Call::RenameNoReplace, 2, EIO);
    const UndoResult first = RunUndo::Undo(*run);
    platform::FileCalls::ClearFailures();
    EXPECT_EQ(first.failed, 1);
    EXPECT_EQ(first.putBack.size(), kNames.size() - 1);
    ASSERT_EQ(first.leftAlone.size(), 1);
    EXPECT_TRUE(first.leftAlone[0].startsWith(paths[3] + u": could not be put back: "_s));

    const std::optional<RunRecord> again = RunUndo::LastRun();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, run->id);
    EXPECT_TRUE(again->ListLine().endsWith(u" (partly undone)"_s))
        << again->ListLine().toStdString();
    const UndoResult second = RunUndo::Undo(*again);
    EXPECT_TRUE(second.leftAlone.isEmpty()) << second.leftAlone.join(u'\n').toStdString();
    EXPECT_EQ(second.putBack, QStringList{paths[3]});
    ExpectAsBefore();
    EXPECT_FALSE(RunUndo::LastRun());
}

// A journal entry that cannot be flushed to disk keeps its file from being changed.
TEST_F(RunUndoFixture, FileWhoseEntryCannotBeFlushedIsLeftAsItWas)
{
    // The first flush of the run is that of its first batch of entries.
    platform::FileCalls::FailNth(platform::FileCalls::Call::Fsync, 1, EIO);
    ReplaceRun(paths, false, u"WORD"_s, true);
    platform::FileCalls::ClearFailures();
    EXPECT_EQ(dir.read(u"tree/"_s + kNames[0]), before[0]);
    EXPECT_NE(dir.read(u"tree/"_s + kNames[1]), before[1]);
    const UndoResult result = RunUndo::Undo(*RunUndo::LastRun());
    EXPECT_TRUE(result.leftAlone.isEmpty()) << result.leftAlone.join(u'\n').toStdString();
    ExpectAsBefore();
}

TEST_F(RunUndoFixture, OldRunsArePrunedAndCanNoLongerBeUndone)
{
    ReplaceRun(paths, false, u"word-a"_s);
    ReplaceRun(paths, false, u"word-b"_s);
    // A run that changed nothing leaves no journal.
    ReplaceRun(paths, false, u"word"_s);
    ASSERT_EQ(RunStore::Runs().size(), 2u);
    const QString firstCopy = RunStore::Runs().back().entries.front().keptAt;
    ASSERT_TRUE(QFile::exists(firstCopy));

    RunStore::Prune(1);
    const std::vector<RunRecord> runs = RunStore::Runs();
    EXPECT_FALSE(runs.front().pruned);
    EXPECT_TRUE(runs.back().pruned);
    EXPECT_TRUE(runs.back().ListLine().endsWith(u"(pruned)"_s));
    EXPECT_FALSE(QFile::exists(firstCopy));
    EXPECT_FALSE(RunUndo::Undo(runs.back()).error.isEmpty());

    // Beyond the size limit every run but the newest goes.
    ReplaceRun(paths, false, u"word-c"_s);
    RunStore::Prune(20, 1);
    EXPECT_FALSE(RunStore::Runs().front().pruned);
    EXPECT_TRUE(RunStore::Runs()[1].pruned);
    const UndoResult result = RunUndo::Undo(*RunUndo::LastRun());
    EXPECT_EQ(result.putBack.size(), kNames.size());
    EXPECT_FALSE(RunUndo::LastRun());
}

quint64 InodeOf(const QString &path)
{
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    return status ? status->inode : 0;
}

QString StoreCopyOf(const QByteArray &content)
{
    Sha256 hash;
    hash.AddData(content);
    return RunStore::StorePath(hash.HexResult());
}

// Without backups the journal keeps each replaced file's old content: the old file
// itself under a further name in the store where the file gets a new file, a copy of
// its own where the file is rewritten in place (its other name sees the change), and
// nothing for a file whose text does not change.
TEST_F(RunUndoFixture, WithoutBackupsTheOldFileItselfIsKeptWhereItIsReplaced)
{
    const QString unchanged = dir.write(u"tree/no hit.txt"_s, "nothing here\n");
    const quint64 oldInode = InodeOf(paths[0]);
    ReplaceRun(paths + QStringList{unchanged}, false, u"WORD"_s);

    EXPECT_EQ(InodeOf(StoreCopyOf(before[0])), oldInode);
    EXPECT_NE(InodeOf(paths[0]), oldInode);
    EXPECT_EQ(platform::StatusOf(paths[0])->linkCount, 1u);
    const QString linkedCopy = StoreCopyOf(before[2]);
    ASSERT_TRUE(QFile::exists(linkedCopy));
    EXPECT_NE(InodeOf(linkedCopy), InodeOf(paths[2]));
    EXPECT_EQ(platform::StatusOf(unchanged)->linkCount, 1u);
    EXPECT_FALSE(QFile::exists(StoreCopyOf("nothing here\n")));

    const UndoResult result = RunUndo::Undo(*RunUndo::LastRun());
    EXPECT_TRUE(result.leftAlone.isEmpty()) << result.leftAlone.join(u'\n').toStdString();
    ExpectAsBefore();
}

// A rewrite that fails after the old file got its further name in the store leaves the
// file as it was, and the store with a copy of its own, which later changes to the file
// cannot reach.
TEST_F(RunUndoFixture, AFailedRewriteLeavesTheStoreACopyOfItsOwn)
{
    // The run's first flush is that of its entries, the second that of the new content.
    platform::FileCalls::FailNth(platform::FileCalls::Call::Fsync, 2, EIO);
    ReplaceRun({paths[0]}, false, u"WORD"_s);
    platform::FileCalls::ClearFailures();

    EXPECT_EQ(dir.read(u"tree/"_s + kNames[0]), before[0]);
    EXPECT_EQ(platform::StatusOf(paths[0])->linkCount, 1u);
    const QString copy = StoreCopyOf(before[0]);
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_NE(InodeOf(copy), InodeOf(paths[0]));
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before[0]);
}

} // namespace
