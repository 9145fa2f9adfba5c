/*
 * Drives the write, restore and trash routines through failures planned for single low-level file
 * calls. For each planned failure it checks that the routine reports an error naming the failed
 * operation, that the old content and the folder listing stay as they were, and that the journal
 * folder is empty. FileCalls::FailNth plans that the nth use of one call fails with a given errno,
 * and InjectedFailure clears the plans when its scope ends. Each branch gets a fresh TempDir,
 * except in the trash test, where each failure must leave things clean for the next. The nth
 * values depend on the order in which each routine uses a call, as the branch comments state.
 */
#include "platform/filecalls.h"
#include "platform/filejournal.h"
#include "platform/filetransfer.h"
#include "platform/trash.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix::platform;
using Call = FileCalls::Call;

namespace {

// Lists files, hidden and system entries included, sorted by name, so dot-named temporaries are
// counted too; folders are not listed.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool JournalIsEmpty()
{
    // True when no file is left in the journal folder, meaning no record of an unfinished step
    // outlived the failure.
    return Entries(FileJournal::StateFolder() + u"/journal"_s).isEmpty();
}

// Plans one failure and forgets what is left of the plan when the test step ends.
class InjectedFailure
{
public:
    // Only plans the failure; the routine called inside the scope is what uses the planned call.
    InjectedFailure(Call call, int nth, int errorNumber)
    {
        FileCalls::FailNth(call, nth, errorNumber);
    }
    // Clears every plan, which also ends plans set with FileCalls::FailNth just before this
    // object, as the restore and trash tests do.
    ~InjectedFailure() { FileCalls::ClearFailures(); }
    // Not copyable, so each plan is cleared by exactly one destructor.
    InjectedFailure(const InjectedFailure &) = delete;
    InjectedFailure &operator=(const InjectedFailure &) = delete;
};

// One failure case: errorNumber is injected into the nth use of call, and operation is text the
// error must contain or start with.
struct Branch
{
    const char *name;
    Call call;
    // Counts from 1, so 3 means the third use of the call.
    int nth;
    int errorNumber;
    const char *operation; ///< what the error must name
};

// A file with a second name, so it is rewritten in place.
QString LinkedFile(const quarrix::test::TempDir &dir)
{
    // The content is longer than the "new\n" written later, so a rewrite in place that skipped the
    // truncate would leave the old tail.
    const QString path =
        dir.write(u"€ 文字 🙂.txt"_s, "the old content, longer than the new\n");
    // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that returns a
    // value; the second name makes the routines rewrite this inode in place.
    EXPECT_EQ(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(dir.filePath(u"second"_s)).constData()),
              0);
    return path;
}

} // namespace

// The table order follows the steps backwards from the end of the rewrite, but each branch runs on
// its own folder, so order does not matter.
TEST(FaultInjection, EveryFailedStepOfAnInPlaceRewriteLeavesTheOldContent)
{
    // Before the file is opened, written, flushed and closed (the third use of each
    // call), the journal record and the recovery copy are (the first and second).
    const Branch branches[] = {
        {"reserve", Call::Fallocate, 1, ENOSPC, "reserve space for"},
        {"write", Call::Write, 3, EIO, "write"},
        {"truncate", Call::Ftruncate, 1, EIO, "truncate"},
        {"flush", Call::Fsync, 3, EIO, "flush"},
        {"close", Call::Close, 3, EIO, "close"},
        {"open", Call::Open, 3, EACCES, "open"},
        {"copy", Call::Write, 2, ENOSPC, "keep a recovery copy of"},
        {"record", Call::Open, 1, EACCES, "write the journal record"},
    };
    // A fresh folder per branch, so a leftover from one branch cannot hide or cause a failure in
    // another.
    for (const Branch &branch : branches) {
        SCOPED_TRACE(branch.name);
        quarrix::test::TempDir dir;
        const QString path = LinkedFile(dir);
        QString error;
        {
            // Inside an inner block, so the plan is cleared before the checks below touch the
            // files with real calls.
            const InjectedFailure failure(branch.call, branch.nth, branch.errorNumber);
            EXPECT_FALSE(WriteFileReplacing(path, "new\n", &error));
        }
        EXPECT_TRUE(error.contains(QString::fromLatin1(branch.operation))) << error.toStdString();
        // An error from a failed open is not required to contain the path; every other branch must
        // name it.
        EXPECT_TRUE(error.contains(path) || branch.call == Call::Open) << error.toStdString();
        // Read through the second name, which shares the inode, so this checks the content that
        // the in-place rewrite would have changed.
        EXPECT_EQ(dir.read(u"second"_s), QByteArray("the old content, longer than the new\n"));
        // Two entries, the file and its second name: no recovery copy or temporary name is left.
        EXPECT_EQ(Entries(dir.path()).size(), 2);
        EXPECT_TRUE(JournalIsEmpty());
    }
}

TEST(FaultInjection, AFileSystemThatCannotReserveRoomIsWrittenWithout)
{
    quarrix::test::TempDir dir;
    const QString path = LinkedFile(dir);
    // EOPNOTSUPP, unlike the ENOSPC of the first branch above, does not fail the write.
    const InjectedFailure failure(Call::Fallocate, 1, EOPNOTSUPP);
    QString error;
    ASSERT_TRUE(WriteFileInPlace(path, "new\n", &error)) << error.toStdString();
    // The new content is seen through the second name, so the write went into the shared inode.
    EXPECT_EQ(dir.read(u"second"_s), QByteArray("new\n"));
}

TEST(FaultInjection, EveryFailedStepOfANewFileLeavesTheOldFileAndNoTemporary)
{
    // A file with a single name gets a new file instead, so these branches fail the steps of
    // creating, writing, naming and renaming that new file.
    const Branch branches[] = {
        {"create", Call::Open, 1, ENOSPC, "create a new file in"},
        {"write", Call::Write, 1, ENOSPC, "write a new file for"},
        {"flush", Call::Fsync, 1, EIO, "flush a new file for"},
        {"name", Call::Link, 1, EIO, "name a new file in"},
        {"close", Call::Close, 2, EIO, "close a new file in"}, // the first closes a record
        {"rename", Call::Rename, 1, EPERM, "replace"},
    };
    for (const Branch &branch : branches) {
        SCOPED_TRACE(branch.name);
        quarrix::test::TempDir dir;
        const QString path = dir.write(u"文字.txt"_s, "old\n");
        QString error;
        {
            const InjectedFailure failure(branch.call, branch.nth, branch.errorNumber);
            EXPECT_FALSE(WriteFileReplacing(path, "new\n", &error));
        }
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(branch.operation))) << error.toStdString();
        EXPECT_EQ(dir.read(u"文字.txt"_s), QByteArray("old\n"));
        // Exactly the original name remains, so no temporary file is left in the folder.
        EXPECT_EQ(Entries(dir.path()), QStringList({u"文字.txt"_s}));
        EXPECT_TRUE(JournalIsEmpty());
    }
}

TEST(FaultInjection, AFailedStepOfARestoreWithoutSwapPutsTheBackupBack)
{
    const Branch branches[] = {
        {"move aside", Call::Rename, 1, EIO, "move "},
        {"copy", Call::Write, 2, ENOSPC, "copy "}, // the first writes the journal record
        {"take the name", Call::Rename, 2, EIO, "rename "},
    };
    for (const Branch &branch : branches) {
        SCOPED_TRACE(branch.name);
        quarrix::test::TempDir dir;
        const QString file = dir.write(u"a €.txt"_s, "current\n");
        const QString backup = dir.write(u"a €.~txt"_s, "backup\n");
        QString error;
        {
            // A failed exchange of the two names makes ExchangeFiles use the separate steps the
            // branches fail; InjectedFailure's destructor clears this plan too.
            FileCalls::FailNth(Call::RenameExchange, 1, EINVAL);
            const InjectedFailure failure(branch.call, branch.nth, branch.errorNumber);
            EXPECT_FALSE(ExchangeFiles(file, backup, &error));
        }
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(branch.operation))) << error.toStdString();
        EXPECT_EQ(dir.read(u"a €.txt"_s), QByteArray("current\n"));
        EXPECT_EQ(dir.read(u"a €.~txt"_s), QByteArray("backup\n"));
        // Only the file and its backup, so the file moved aside was put back and no copy remains.
        EXPECT_EQ(Entries(dir.path()).size(), 2);
        EXPECT_TRUE(JournalIsEmpty());
    }
}

TEST(FaultInjection, AFailedStepOfAnInPlaceRestoreLeavesBothFiles)
{
    const Branch branches[] = {
        // After the new file for the backup and two journal records.
        {"write", Call::Write, 4, EIO, "write"},
        {"take the name", Call::Rename, 1, EIO, "replace"},
    };
    for (const Branch &branch : branches) {
        SCOPED_TRACE(branch.name);
        quarrix::test::TempDir dir;
        const QString file = LinkedFile(dir);
        const QString backup = dir.write(u"€ 文字 🙂.~txt"_s, "backup\n");
        QString error;
        {
            const InjectedFailure failure(branch.call, branch.nth, branch.errorNumber);
            EXPECT_FALSE(ExchangeContentsInPlace(file, backup, &error));
        }
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(branch.operation))) << error.toStdString();
        // The linked file's old content is read through its second name, so the inode was not
        // rewritten.
        EXPECT_EQ(dir.read(u"second"_s), QByteArray("the old content, longer than the new\n"));
        EXPECT_EQ(dir.read(u"€ 文字 🙂.~txt"_s), QByteArray("backup\n"));
        // Three entries: the file, its second name and the backup.
        EXPECT_EQ(Entries(dir.path()).size(), 3);
        EXPECT_TRUE(JournalIsEmpty());
    }
}

TEST(FaultInjection, TheTrashFallsBackToLinkingAndCleansUpAfterFailures)
{
    quarrix::test::TempDir dir;
    // Points the home trash into the temporary folder, so the test never touches the user's real
    // trash.
    const quarrix::test::ScopedEnv env("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
    const QString trash = dir.filePath(u"data/Trash"_s);
    const QString path = dir.write(u"files/🙂 文字.txt"_s, "content\n");

    const struct
    {
        const char *name;
        Call call;
        int errorNumber;
        const char *operation;
        // Defaults to the first use; only the info write overrides it.
        int nth = 1;
    } failures[] = {
        // The journal record that lets a later run remove an information file left
        // without its entry is written first.
        {"info write", Call::Write, ENOSPC, "write ", 2},
        {"info flush", Call::Fsync, EIO, "write "},
        {"move", Call::RenameNoReplace, EXDEV, "move "},
        {"link", Call::Link, EPERM, "move "},
        {"unlink", Call::Unlink, EPERM, "move "},
    };
    // All failures share one file and one trash, so each must leave them empty for the next and
    // for the final move.
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        QString error;
        {
            // A rename without no-replace support first sends the trash to its fallback.
            if (f.call == Call::Link || f.call == Call::Unlink)
                FileCalls::FailNth(Call::RenameNoReplace, 1, EINVAL);
            const InjectedFailure failure(f.call, f.nth, f.errorNumber);
            EXPECT_FALSE(MoveToTrash(path, &error));
        }
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(f.operation))) << error.toStdString();
        // The file stays at its old name after each failure.
        EXPECT_EQ(dir.read(u"files/🙂 文字.txt"_s), QByteArray("content\n"));
        EXPECT_TRUE(Entries(trash + u"/files"_s).isEmpty());
        EXPECT_TRUE(Entries(trash + u"/info"_s).isEmpty());
    }
    // With only the no-replace rename failing, the fallback by link and unlink completes, giving
    // one entry and its information file.
    FileCalls::FailNth(Call::RenameNoReplace, 1, EINVAL);
    QString error;
    EXPECT_TRUE(MoveToTrash(path, &error)) << error.toStdString();
    // Cleared by hand, as no InjectedFailure is in scope here.
    FileCalls::ClearFailures();
    EXPECT_EQ(Entries(trash + u"/files"_s), QStringList({u"🙂 文字.txt"_s}));
    EXPECT_EQ(Entries(trash + u"/info"_s), QStringList({u"🙂 文字.txt.trashinfo"_s}));
    EXPECT_FALSE(QFile::exists(path));
}
