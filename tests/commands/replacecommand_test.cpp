/*
 * Tests ReplaceCommand run through FileLoop::Run over a PlainRowList, with answers coming from a
 * scripted prompt. The ReplaceRun fixture creates checked rows for files holding "cat\n". Run
 * builds a command that reads the fixture's settings at run time and hashes a path to "hash of
 * <path>". Replaced and Checked reduce the outcome to strings of 0 and 1, one character per row in
 * row order. The tests cover overwrite answers, the remembered all-answers, and fresh hashes and
 * cleared marks on replaced rows. They also cover stop requests, backups, failures, files that
 * vanished or would not change, and names and text outside ASCII.
 */
#include "commands/plainrowlist.h"
#include "commands/replacecommand.h"
#include "core/pathhelpers.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

/// Files f1.txt ... fN.txt holding "cat\n", each with a checked row.
class ReplaceRun : public ::testing::Test
{
protected:
    // Each file and row is made anew, so calling this again resets both disk and rows for the next
    // case.
    void MakeFiles(int count)
    {
        QList<ResultRow> list;
        for (int i = 1; i <= count; ++i) {
            const QString name = u"f%1.txt"_s.arg(i);
            dir.write(name, "cat\n");
            ResultRow row;
            row.caption = name;
            row.subItems[siLocation] = dir.path();
            // "old" marks the hash as not yet recomputed, so only replaced rows show the new
            // value.
            row.subItems[siHash] = u"old"_s;
            row.checked = true;
            list.append(row);
        }
        // The whole row list is replaced, so rows from an earlier case do not linger.
        rows = PlainRowList(list);
    }

    FileLoopTotals Run(const FileLoopHooks &hooks = {})
    {
        // The settings lambda is read when the command runs, so a test can change settings between
        // runs. The hash text names the path, so a test can see which file was hashed.
        ReplaceCommand command([this] { return settings; },
                               [](const QString &path) { return u"hash of "_s + path; });
        return FileLoop::Run(rows, command, prompt, hooks);
    }

    /// Which files now say "dog", as a string of 0 and 1.
    QString Replaced() const
    {
        QString out;
        for (const ResultRow &row : rows.Rows())
            out += dir.read(row.caption) == "dog\n" ? u'1' : u'0';
        return out;
    }

    QString Checked() const
    {
        QString out;
        for (const ResultRow &row : rows.Rows())
            out += row.checked ? u'1' : u'0';
        return out;
    }

    test::TempDir dir;
    PlainRowList rows;
    ReplaceSettings settings{u"cat"_s, u"dog"_s, false, false, true};
    test::ScriptedPrompt prompt;
};

struct FlowCase
{
    // The answers are given in the order the questions are asked; questions is how many questions
    // the run should ask.
    QList<int> answers;
    qsizetype questions;
    QString replaced;
};

} // namespace

TEST_F(ReplaceRun, AnswersAndTheRememberedAnswer)
{
    // Second case: No for f1, then YesToAll for f2 replaces f2 to f4 without further questions, so
    // there are 2 questions and the result is "0111". In the last case, Cancel and Ok both leave
    // f1 and f2 unreplaced, and f3 and f4 are asked about again.
    const FlowCase cases[] = {
        {{mrYes, mrNo, mrYes, mrNo}, 4, u"1010"_s},
        {{mrNo, mrYesToAll}, 2, u"0111"_s},
        {{mrYes, mrNoToAll}, 2, u"1000"_s},
        {{mrNoToAll}, 1, u"0000"_s},
        // A question closed without a button counts as No and is asked again next time.
        {{mrCancel, mrOk, mrYes, mrYes}, 4, u"0011"_s},
    };
    for (const auto &c : cases) {
        MakeFiles(4);
        // A fresh script per case, so earlier answers and questions do not carry over.
        prompt = test::ScriptedPrompt(c.answers);
        const FileLoopTotals totals = Run();
        EXPECT_EQ(prompt.questions.size(), c.questions) << c.replaced.toStdString();
        EXPECT_EQ(Replaced(), c.replaced);
        // Replaced rows lose their mark and all others keep it, so the expected marks are the
        // replaced pattern inverted.
        QString stillChecked = c.replaced;
        for (QChar &ch : stillChecked)
            ch = ch == u'1' ? u'0' : u'1';
        EXPECT_EQ(Checked(), stillChecked);
        EXPECT_EQ(ReplaceCommand::StatusText(totals),
                  u"%1 file(s) replaced"_s.arg(c.replaced.count(u'1')));
    }
    // prompt now belongs to the last case; its first question names the full path of f1.
    EXPECT_EQ(prompt.questions.first(),
              u"Do you want to overwrite \""_s + dir.filePath(u"f1.txt"_s) + u"\"?"_s);
    EXPECT_EQ(prompt.lastButtons, PromptButton::Yes | PromptButton::No | PromptButton::NoToAll |
                                      PromptButton::YesToAll);
}

TEST_F(ReplaceRun, ReplacedRowsGetAFreshHashAndLoseTheirMark)
{
    MakeFiles(3);
    // Row 1 is unchecked, so the loop skips it, and f3 no longer contains the search text.
    ResultRow unchecked = rows.At(1);
    unchecked.checked = false;
    rows.Update(1, unchecked);
    dir.write(u"f3.txt"_s, "no match\n");
    settings.promptBeforeOverwritingFiles = false;
    QStringList shown;
    QStringList done;
    FileLoopHooks hooks;
    hooks.pathShown = [&](const QString &path) {
        shown.append(path);
    };
    hooks.fileDone = [&](const QString &path) {
        done.append(path);
    };
    const FileLoopTotals totals = Run(hooks);

    EXPECT_TRUE(prompt.questions.isEmpty());
    // pathShown is called for each checked row it visits; fileDone only for the file actually
    // rewritten.
    EXPECT_EQ(shown, QStringList({dir.filePath(u"f1.txt"_s), dir.filePath(u"f3.txt"_s)}));
    EXPECT_EQ(done, QStringList{dir.filePath(u"f1.txt"_s)});
    EXPECT_EQ(rows.At(0).subItems[siHash], u"hash of "_s + dir.filePath(u"f1.txt"_s));
    EXPECT_EQ(rows.At(1).subItems[siHash], u"old"_s);
    EXPECT_EQ(rows.At(2).subItems[siHash], u"old"_s);
    // f1 was replaced and lost its mark, f2 was never checked, and f3 had no match and keeps its
    // mark.
    EXPECT_EQ(Checked(), u"001"_s);
    EXPECT_EQ(Replaced(), u"100"_s);
    EXPECT_EQ(ReplaceCommand::StatusText(totals), u"1 file(s) replaced"_s);
}

TEST_F(ReplaceRun, StopRequestEndsTheRunBeforeTheNextFile)
{
    MakeFiles(5);
    settings.promptBeforeOverwritingFiles = false;
    int tests = 0;
    int steps = 0;
    int yields = 0;
    FileLoopHooks hooks;
    hooks.yield = [&] {
        ++yields;
    };
    hooks.stopRequested = [&] {
        // The third call returns true. f1 and f2 are done after the first two calls, and the run
        // stops before f3.
        return ++tests == 3;
    };
    hooks.progressed = [&](int step, int total) {
        steps = step;
        EXPECT_EQ(total, 5);
    };
    const FileLoopTotals totals = Run(hooks);

    EXPECT_TRUE(totals.stopped);
    EXPECT_EQ(Replaced(), u"11000"_s);
    EXPECT_EQ(Checked(), u"00111"_s);
    // The last progress report is step 2 of 5, because only two files were handled.
    EXPECT_EQ(steps, 2);
    EXPECT_GE(yields, 1);
    EXPECT_EQ(ReplaceCommand::StatusText(totals), u"2 file(s) replaced"_s);
}

TEST_F(ReplaceRun, BackupIsMadeBeforeEachFileAndReplacesTheOlderOne)
{
    MakeFiles(2);
    dir.write(u"f2.txt"_s, "no match\n");
    dir.write(u"f2.~txt"_s, "older backup\n");
    settings.backupBeforeOverwritingFiles = true;
    settings.promptBeforeOverwritingFiles = false;
    Run();
    // The backup holds f1's content from before the replacement.
    EXPECT_EQ(dir.read(u"f1.~txt"_s), QByteArray("cat\n"));
    // f2 would not change: its backup from an earlier run stays.
    EXPECT_EQ(dir.read(u"f2.~txt"_s), QByteArray("older backup\n"));

    // A second run: the backup holds the file as it was before that run.
    dir.write(u"f1.txt"_s, "cat cat\n");
    // The first run cleared row 0's mark; it must be checked again to be processed.
    ResultRow row = rows.At(0);
    row.checked = true;
    rows.Update(0, row);
    // Changing the fixture's settings takes effect, because the command reads them through the
    // lambda.
    settings.replaceString = u"bird"_s;
    Run();
    // The backup is overwritten with the file as it stood before this second run.
    EXPECT_EQ(dir.read(u"f1.~txt"_s), QByteArray("cat cat\n"));
    // Every occurrence in the file is replaced, not just the first.
    EXPECT_EQ(dir.read(u"f1.txt"_s), QByteArray("bird bird\n"));
}

TEST_F(ReplaceRun, FailedFilesAreCountedAndKeepTheirRow)
{
    MakeFiles(4);
    settings.backupBeforeOverwritingFiles = true;
    settings.promptBeforeOverwritingFiles = false;
    // f1: its backup name is taken by a read-only older backup; f2: read-only file;
    // f3: cannot be read; f4: fine.
    const QString oldBackup = dir.write(u"f1.~txt"_s, "older\n");
    // A read-only older backup cannot be replaced, so f1's replacement fails before f1 is touched.
    QFile::setPermissions(oldBackup, QFile::ReadOwner);
    QFile::setPermissions(dir.filePath(u"f2.txt"_s), QFile::ReadOwner);
    QFile::remove(dir.filePath(u"f3.txt"_s));
    // Reading through this link fails, so f3 fails when it is read.
    ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, dir.filePath(u"f3.txt"_s)));
    QStringList failed;
    FileLoopHooks hooks;
    hooks.fileFailed = [&](const QString &path, const QString &error) {
        failed.append(path);
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    };
    const FileLoopTotals totals = Run(hooks);

    EXPECT_EQ(dir.read(u"f1.txt"_s), QByteArray("cat\n"));
    EXPECT_EQ(dir.read(u"f1.~txt"_s), QByteArray("older\n"));
    EXPECT_EQ(dir.read(u"f2.txt"_s), QByteArray("cat\n"));
    // No backup is left behind for f2, whose own file could not be written.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"f2.~txt"_s)));
    EXPECT_EQ(dir.read(u"f4.txt"_s), QByteArray("dog\n"));
    // The three failed rows keep their mark and their old hash; only f4 is cleared.
    EXPECT_EQ(Checked(), u"1110"_s);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows.At(i).subItems[siHash], u"old"_s);
    EXPECT_EQ(failed.size(), 3);
    // When any file failed, the status text appends the failed count after the replaced count.
    EXPECT_EQ(ReplaceCommand::StatusText(totals), u"1 file(s) replaced - 3 file(s) failed"_s);
}

TEST_F(ReplaceRun, BackupNameTakenByAFolderStopsTheReplacement)
{
    MakeFiles(1);
    // A folder at the backup name counts as a failure, and f1 is left as it was.
    dir.mkdir(u"f1.~txt"_s);
    settings.backupBeforeOverwritingFiles = true;
    settings.promptBeforeOverwritingFiles = false;
    const FileLoopTotals totals = Run();
    EXPECT_EQ(totals.failed, 1);
    EXPECT_EQ(dir.read(u"f1.txt"_s), QByteArray("cat\n"));
}

TEST_F(ReplaceRun, VanishedFileIsNeitherReplacedNorFailed)
{
    MakeFiles(2);
    QFile::remove(dir.filePath(u"f1.txt"_s));
    settings.backupBeforeOverwritingFiles = true;
    settings.promptBeforeOverwritingFiles = false;
    const FileLoopTotals totals = Run();
    // f1 vanished, so it keeps its mark and counts as neither replaced nor failed; f2 is replaced.
    EXPECT_EQ(Checked(), u"10"_s);
    EXPECT_EQ(ReplaceCommand::StatusText(totals), u"1 file(s) replaced"_s);
    // Nothing is backed up for a file that is not there.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"f1.~txt"_s)));
}

TEST_F(ReplaceRun, FileWhoseTextWouldNotChangeKeepsItsBackupAndIsNotTouched)
{
    struct Case
    {
        QString search, replace;
        QByteArray content;
        QString status;
    };
    // In these cases the note is added when nothing was replaced and the search text holds *, ? or
    // [.
    const QString literally = u"0 file(s) replaced - the replace text is matched literally"_s;
    const Case cases[] = {
        // The search found these by the pattern; the replacement looks for its text.
        {u"c*t"_s, u"dog"_s, "cat\n", literally},
        {u"c?t"_s, u"dog"_s, "cat\n", literally},
        {u"[c]at"_s, u"dog"_s, "cat\n", literally},
        // Each occurrence replaced by itself: found, yet the text stays the same.
        {u"cat"_s, u"cat"_s, "cat\n", u"0 file(s) replaced"_s},
        {u"CAT"_s, u"cat"_s, "a cat\n", u"0 file(s) replaced"_s},
        // A pattern whose literal text the file holds is replaced as any text.
        {u"c*t"_s, u"dog"_s, "c*t\n", u"1 file(s) replaced"_s},
    };
    // An old modification time makes it visible whether the file was rewritten at all.
    const QDateTime past = QDateTime::fromSecsSinceEpoch(1000000000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search.toStdString() + " -> " + c.replace.toStdString());
        MakeFiles(1);
        const QString file = dir.write(u"f1.txt"_s, c.content);
        dir.write(u"f1.~txt"_s, "older backup\n");
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(past, QFileDevice::FileModificationTime));
        handle.close();
        settings = ReplaceSettings{c.search, c.replace, false, true, false};
        // A command without a hash function; only StatusAfterRun and the disk effects are checked
        // here.
        ReplaceCommand command([this] { return settings; });
        const FileLoopTotals totals = FileLoop::Run(rows, command, prompt, {});

        // Unlike the static StatusText, StatusAfterRun may add the note about literal matching.
        EXPECT_EQ(command.StatusAfterRun(totals), c.status);
        // When the file was replaced, the older backup was overwritten with the content from
        // before.
        if (totals.done > 0) {
            EXPECT_EQ(dir.read(u"f1.~txt"_s), c.content);
            continue;
        }
        // When nothing changed, the older backup, the content, the modification time and the row's
        // mark all stay as they were.
        EXPECT_EQ(dir.read(u"f1.~txt"_s), QByteArray("older backup\n"));
        EXPECT_EQ(dir.read(u"f1.txt"_s), c.content);
        EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
        EXPECT_EQ(Checked(), u"1"_s);
    }
}

// Names and text with characters of 3 and 4 UTF-8 bytes: the backup takes the name with
// "~" before the extension, and the text around the replacement stays as it was.
TEST_F(ReplaceRun, NamesAndTextInAnyScript)
{
    const QString name = u"\u20ac \u732b \U0001F408.txt"_s;
    const QByteArray before = "\xe2\x82\xac cat \xe7\x8c\xab\n\xf0\x9f\x90\x88 CAT\n";
    ResultRow row;
    row.caption = name;
    row.subItems[siLocation] = dir.path();
    row.checked = true;
    rows = PlainRowList({row});
    dir.write(name, before);
    // Search and replace texts outside ASCII; both the lower-case and the upper-case occurrence
    // are replaced, so the search here ignores case.
    settings = ReplaceSettings{u"cat"_s, u"\U0001F415"_s, false, true, false};
    EXPECT_EQ(Run().done, 1);
    // Only the matched bytes change; the multi-byte characters around them come out as they went
    // in.
    EXPECT_EQ(dir.read(name),
              QByteArray("\xe2\x82\xac \xf0\x9f\x90\x95 \xe7\x8c\xab\n\xf0\x9f\x90\x88 "
                         "\xf0\x9f\x90\x95\n"));
    EXPECT_EQ(dir.read(u"\u20ac \u732b \U0001F408.~txt"_s), before);
}
