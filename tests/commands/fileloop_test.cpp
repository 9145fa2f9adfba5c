/*
 * Tests how FileLoop::Run walks a row list through a job and a prompt. The fake jobs and prompts
 * count calls, remove rows, clear or reverse the list while a question is open, or block until
 * another file's work has begun. A job gives the question text through Question and says through
 * PromptEnabled whether the loop asks. It does one row's work in Process, and through
 * ConcurrentWork it returns a closure that may run beside others and hands back a finisher for the
 * row. The last test checks FilesInFlight directly: claims built from a path and its backup names
 * keep two pieces of work on one file, or on one inode under two names, from being in flight
 * together.
 */
#include "commands/fileloop.h"
#include "commands/filesinflight.h"
#include "commands/plainrowlist.h"
#include "support/tempdir.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

/// A job that processes every file it is given and says so.
class CountingJob : public FileJob
{
public:
    // The question is the path alone, so tests compare the asked questions with full paths.
    QString Question(const QString &path) const override { return path; }
    bool PromptEnabled() const override { return true; }
    // Unchecks the row, which the first test reads as proof the row was worked on, and counts the
    // call.
    FileOutcome Process(ResultRow &row, const QString &, QString *) override
    {
        row.checked = false;
        ++processed;
        return FileOutcome::Done;
    }
    int processed = 0;
};

/// Answers Yes, and while "the box is open" the list is cleared, as the window's Clear
/// command could do.
class ClearingPrompt : public Prompt
{
public:
    explicit ClearingPrompt(PlainRowList &rows) : m_rows(rows) {}
    int Ask(const QString &, PromptButtons, PromptIcon) override
    {
        // Empties the list while the question is open, then answers Yes, so the loop must cope
        // with its row index no longer existing.
        while (m_rows.Count() > 0)
            m_rows.Remove(0);
        return mrYes;
    }

private:
    PlainRowList &m_rows;
};

/// Answers Yes, and while the first box is open the list is sorted the other way round,
/// as a click on a column header does.
class ReversingPrompt : public Prompt
{
public:
    explicit ReversingPrompt(PlainRowList &rows) : m_rows(rows) {}
    int Ask(const QString &text, PromptButtons, PromptIcon) override
    {
        questions.append(text);
        // Only the first question reverses the list, so later questions show whether the loop
        // still follows the starting order.
        if (questions.size() == 1) {
            // The reversed copy is built first; writing each index back in place from the live
            // list would read rows already overwritten.
            QList<ResultRow> reversed(m_rows.Rows().crbegin(), m_rows.Rows().crend());
            for (int i = 0; i < reversed.size(); ++i)
                m_rows.Update(i, reversed[i]);
        }
        return mrYes;
    }
    QStringList questions;

private:
    PlainRowList &m_rows;
};

/// Deletes nothing but says the row goes, as the delete command does.
class RemovingJob : public CountingJob
{
public:
    FileOutcome Process(ResultRow &row, const QString &path, QString *error) override
    {
        // The base unchecks and counts the row; DoneRowRemoved then tells the loop to drop the
        // row.
        CountingJob::Process(row, path, error);
        return FileOutcome::DoneRowRemoved;
    }
};

QList<ResultRow> CheckedRows(const QStringList &names)
{
    QList<ResultRow> rows;
    for (const QString &name : names) {
        ResultRow row;
        row.caption = name;
        // A fixed location makes each question read /data/<name>.
        row.subItems[siLocation] = u"/data"_s;
        row.checked = true;
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(FileLoop, EveryRowOfTheStartIsMetOnceThoughTheListIsResortedMeanwhile)
{
    const QStringList names{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
    const QStringList asked{u"/data/a"_s, u"/data/b"_s, u"/data/c"_s, u"/data/d"_s, u"/data/e"_s};
    for (const bool removing : {false, true}) {
        // c starts unchecked, and the list is reversed during the first question. Each starting
        // row must still be asked exactly once, in starting order a, b, d, e, with four done,
        // whether rows stay or are removed.
        QList<ResultRow> start = CheckedRows(names);
        // An unchecked row is never asked; with the removing job it is the only row left.
        start[2].checked = false;
        PlainRowList rows(start);
        CountingJob keeping;
        RemovingJob removingJob;
        // Both jobs derive from CountingJob, so one reference serves the loop in either mode.
        CountingJob &job = removing ? removingJob : keeping;
        ReversingPrompt prompt(rows);
        const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, {});
        EXPECT_EQ(prompt.questions, (QStringList{asked[0], asked[1], asked[3], asked[4]}))
            << removing;
        EXPECT_EQ(totals.done, 4) << removing;
        if (removing) {
            ASSERT_EQ(rows.Count(), 1);
            EXPECT_EQ(rows.At(0).caption, u"c"_s);
        } else {
            ASSERT_EQ(rows.Count(), 5);
            for (const ResultRow &row : rows.Rows())
                EXPECT_FALSE(row.checked) << row.caption.toStdString();
        }
    }
}

TEST(FileLoop, RowsRemovedDuringAQuestionEndTheRunSafely)
{
    ResultRow row;
    row.caption = u"x.txt"_s;
    row.checked = true;
    // Three identical rows, which the prompt clears during the first question.
    PlainRowList rows({row, row, row});
    CountingJob job;
    ClearingPrompt prompt(rows);
    const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, {});
    // The test expects the answered row to be processed once and the run to end there, with no row
    // touched after the list emptied.
    EXPECT_EQ(job.processed, 1);
    EXPECT_EQ(totals.done, 1);
    EXPECT_EQ(rows.Count(), 0);
}

namespace {

/// Works on files beside each other: the first file's work waits until the last one's
/// has begun, which only concurrent work lets happen.
class ConcurrentJob : public FileJob
{
public:
    // m_last names the file whose work must begin before the first file's work may finish.
    explicit ConcurrentJob(QString last) : m_last(std::move(last)) {}
    QString Question(const QString &path) const override { return path; }
    bool PromptEnabled() const override { return prompt; }
    // Returning Failed here would keep totals.done below the four the test checks, so all four
    // files must go through ConcurrentWork.
    FileOutcome Process(ResultRow &, const QString &, QString *) override
    {
        return FileOutcome::Failed;
    }
    FileWork ConcurrentWork(const QString &path) override
    {
        // The returned closure does the work, possibly on another thread, and hands back a
        // finisher that the loop applies to the row.
        return [this, path]() -> FileFinish {
            // The mutex guards m_lastBegun and serves the condition wait.
            std::unique_lock lock(m_mutex);
            if (path == m_last) {
                m_lastBegun = true;
                m_changed.notify_all();
            } else if (path == first) {
                // wait_for with a predicate returns the predicate's value. So this is false after
                // 30 seconds if the last file's work never began, as happens when files are worked
                // on one after another.
                waitedForLast = m_changed.wait_for(lock, std::chrono::seconds(30),
                                                   [this] { return m_lastBegun; });
            }
            return [path](ResultRow &row, QString *) {
                // Tags the row with its own path, so the test can see that each finisher reached
                // the right row.
                row.subItems[siHash] = u"done "_s + path;
                return FileOutcome::Done;
            };
        };
    }

    // When true the loop asks before files; the test sets it for each pass.
    bool prompt = false;
    bool waitedForLast = false;
    // Path of the file whose work waits for the last one.
    QString first;

private:
    QString m_last;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_lastBegun = false;
};

/// Answers with the answers given, noting how many files were reported done by then.
class CountingPrompt : public Prompt
{
public:
    CountingPrompt(std::vector<int> answers, const QStringList &done)
        : m_answers(std::move(answers)), m_done(done)
    {}
    int Ask(const QString &, PromptButtons, PromptIcon) override
    {
        // Records how many files had been reported done at each question.
        doneWhenAsked.push_back(int(m_done.size()));
        // Answers are used front to back, one per question.
        const int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    std::vector<int> doneWhenAsked;

private:
    std::vector<int> m_answers;
    // Refers to the test's done list, filled by the fileDone hook, so that list must outlive the
    // prompt.
    const QStringList &m_done;
};

PlainRowList RowsNamed(const QStringList &names)
{
    QList<ResultRow> list;
    for (const QString &name : names) {
        ResultRow row;
        row.caption = name;
        row.checked = true;
        list.append(row);
    }
    return PlainRowList(list);
}

} // namespace

// Without questions the files are worked on together, yet reported and written back in
// list order; a question waits until every file agreed to before it is reported.
TEST(FileLoop, FilesAreWorkedOnTogetherAndReportedInListOrder)
{
    for (const bool withQuestions : {false, true}) {
        SCOPED_TRACE(withQuestions ? "Yes, then Yes to All" : "no questions");
        PlainRowList rows = RowsNamed({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        ConcurrentJob job(rows.At(3).FullPath());
        // With questions, a gets Yes alone and b gets Yes to All. The test expects a to be
        // reported before b's question, so concurrent work can start only from b, and b is the
        // file that waits.
        job.first = rows.At(withQuestions ? 1 : 0).FullPath();
        job.prompt = withQuestions;
        QStringList done;
        CountingPrompt prompt({mrYes, mrYesToAll}, done);
        FileLoopHooks hooks;
        // Collects the reported paths so that their order can be compared with list order.
        hooks.fileDone = [&done](const QString &path) {
            done.append(path);
        };
        const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, hooks);
        EXPECT_TRUE(job.waitedForLast);
        EXPECT_EQ(totals.done, 4);
        QStringList expected;
        for (int i = 0; i < 4; ++i) {
            expected.append(rows.At(i).FullPath());
            EXPECT_EQ(rows.At(i).subItems[siHash], u"done "_s + rows.At(i).FullPath());
        }
        EXPECT_EQ(done, expected);
        // Before the first question nothing is done, and before the second, a is done; without
        // questions the prompt is never asked.
        EXPECT_EQ(prompt.doneWhenAsked,
                  (withQuestions ? std::vector<int>{0, 1} : std::vector<int>{}));
    }
}

// Two names of one file, or a file and its backup name, never have work in flight at
// once; unrelated files do.
TEST(FileLoop, WorkOnOneFileUnderTwoNamesIsNeverInFlightTwice)
{
    quarrix::test::TempDir dir;
    const QString file = dir.write(u"x €.txt"_s, "x");
    const QString otherName = dir.filePath(u"y.txt"_s);
    // y.txt becomes a second hard link to the inode of x €.txt.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(otherName).constData()),
              0);
    const QString plain = dir.write(u"p.txt"_s, "p");
    // p.~txt is the backup name of p.txt, claimed together with it below.
    const QString backup = dir.write(u"p.~txt"_s, "older p");
    const QString unrelated = dir.write(u"z.txt"_s, "z");

    FilesInFlight inFlight(4);
    // file, and plain together with its backup, are started as work in flight.
    inFlight.Start({0, 0, {}, file}, FilesInFlight::ClaimsOf(file, {}),
                   [] { return FileFinish(); });
    inFlight.Start({1, 1, {}, plain}, FilesInFlight::ClaimsOf(plain, {backup}),
                   [] { return FileFinish(); });
    // Refused are another name of a file in flight and the backup of a file in flight; an
    // unrelated file with its own backup name is allowed.
    EXPECT_FALSE(inFlight.MayStart(FilesInFlight::ClaimsOf(otherName, {})));
    EXPECT_FALSE(inFlight.MayStart(FilesInFlight::ClaimsOf(backup, {})));
    EXPECT_TRUE(inFlight.MayStart(FilesInFlight::ClaimsOf(unrelated, {dir.filePath(u"z.~txt"_s)})));
    // TakeOldest hands work back in start order, and taking it frees its claims, so the other name
    // of that inode may now start.
    EXPECT_EQ(inFlight.TakeOldest().first.path, file);
    EXPECT_TRUE(inFlight.MayStart(FilesInFlight::ClaimsOf(otherName, {})));
    EXPECT_EQ(inFlight.TakeOldest().first.path, plain);
}
