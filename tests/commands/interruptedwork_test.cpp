#include "commands/filerestore.h"
#include "commands/interruptedwork.h"
#include "platform/filecalls.h"
#include "platform/filejournal.h"
#include "platform/filetransfer.h"
#include "support/killedchild.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using platform::FileCalls;

namespace {

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool JournalIsEmpty()
{
    return Entries(platform::FileJournal::StateFolder() + u"/journal"_s).isEmpty();
}

// A file and its backup; with `linked` the file has a second name, so a restore swaps
// the contents and keeps the file's inode.
struct RestorePair
{
    explicit RestorePair(bool linked)
    {
        file = dir.write(u"€ 文字.txt"_s, "current 🙂\n");
        dir.write(u"€ 文字.~txt"_s, "backup, older and longer 🙂\n");
        if (linked) {
            EXPECT_EQ(::link(QFile::encodeName(file).constData(),
                             QFile::encodeName(dir.filePath(u"second"_s)).constData()),
                      0);
        }
    }

    bool Unchanged() const
    {
        return dir.read(u"€ 文字.txt"_s) == "current 🙂\n" &&
               dir.read(u"€ 文字.~txt"_s) == "backup, older and longer 🙂\n";
    }
    bool Swapped() const
    {
        return dir.read(u"€ 文字.~txt"_s) == "current 🙂\n" &&
               dir.read(u"€ 文字.txt"_s) == "backup, older and longer 🙂\n";
    }

    test::TempDir dir;
    QString file;
};

} // namespace

TEST(InterruptedWork, ARestoreKilledAtAnyStepLeavesTheOldOrTheNewPair)
{
    const struct
    {
        const char *step;
        bool linked;
        bool withoutExchange; ///< as on a file system that cannot swap two names
    } cases[] = {
        {"in-place-piece-written", true, false}, {"restore-in-place-written", true, false},
        {"new-file-named", true, false},         {"restore-moved-aside", false, true},
        {"restore-copied", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        RestorePair pair(c.linked);
        ASSERT_TRUE(test::RunKilledAt(c.step, [&] {
            if (c.withoutExchange)
                FileCalls::FailNth(FileCalls::Call::RenameExchange, 1, EINVAL);
            FileRestore::Restore(pair.file);
        }));
        EXPECT_FALSE(pair.Unchanged() && pair.Swapped());
        InterruptedWork::PutBack();
        EXPECT_TRUE(pair.Unchanged() || pair.Swapped());
        EXPECT_EQ(Entries(pair.dir.path()).filter(u"quarrix"_s), QStringList());
        EXPECT_TRUE(JournalIsEmpty());
        if (c.linked) {
            EXPECT_EQ(pair.dir.read(u"second"_s), pair.dir.read(u"€ 文字.txt"_s));
        }
        // The next restore works on the pair as it was left.
        const bool wasSwapped = pair.Swapped();
        ASSERT_TRUE(FileRestore::Restore(pair.file));
        EXPECT_EQ(pair.Swapped(), !wasSwapped);
    }
}

TEST(InterruptedWork, TheWindowAsksBeforePuttingBackAndNoLeavesTheFile)
{
    for (const int answer : {int(mrYes), int(mrNo)}) {
        RestorePair pair(true);
        // Killed after the first piece: the new bytes are in, the old tail not yet cut.
        ASSERT_TRUE(test::RunKilledAt("in-place-piece-written",
                                      [&] { platform::WriteFileInPlace(pair.file, "new\n"); }));
        const QByteArray torn = pair.dir.read(u"€ 文字.txt"_s);
        ASSERT_TRUE(torn.startsWith("new\n") && torn.size() > 4);

        test::ScriptedPrompt prompt({answer});
        const QStringList report = InterruptedWork::PutBack(&prompt);
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_TRUE(prompt.questions[0].contains(pair.file));
        EXPECT_EQ(report.size(), answer == mrYes ? 1 : 0);
        EXPECT_EQ(pair.dir.read(u"€ 文字.txt"_s),
                  answer == mrYes ? QByteArray("current 🙂\n") : torn);
        EXPECT_TRUE(JournalIsEmpty());
        EXPECT_TRUE(InterruptedWork::PutBack(&prompt).isEmpty());
        EXPECT_EQ(prompt.questions.size(), 1);
    }
}

// A file removed after its rewrite was cut short: the next run says where its old content
// is kept, once, and keeps that content.
TEST(InterruptedWork, AFileRemovedSinceIsReportedOnceAndItsOldContentKept)
{
    RestorePair pair(true);
    ASSERT_TRUE(test::RunKilledAt("in-place-piece-written",
                                  [&] { platform::WriteFileInPlace(pair.file, "new\n"); }));
    ASSERT_TRUE(QFile::remove(pair.file));
    ASSERT_TRUE(QFile::remove(pair.dir.filePath(u"second"_s)));

    const QStringList report = InterruptedWork::PutBack();
    ASSERT_EQ(report.size(), 1);
    EXPECT_TRUE(report[0].contains(pair.file)) << report[0].toStdString();
    const QString kept = report[0].mid(report[0].lastIndexOf(u"; it is kept in "_s) + 16);
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << kept.toStdString();
    EXPECT_EQ(copy.readAll(), QByteArray("current 🙂\n"));
    // Only the kept content stays; no record is left to be tried again.
    EXPECT_EQ(Entries(platform::FileJournal::StateFolder() + u"/journal"_s),
              QStringList{QFileInfo(kept).fileName()});
    EXPECT_TRUE(InterruptedWork::PutBack().isEmpty());
    EXPECT_FALSE(QFile::exists(pair.file));
}
