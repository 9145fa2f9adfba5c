#include "commands/fileloop.h"
#include "commands/plainrowlist.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

/// A job that processes every file it is given and says so.
class CountingJob : public FileJob
{
public:
    QString Question(const QString &path) const override { return path; }
    bool PromptEnabled() const override { return true; }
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
        if (questions.size() == 1) {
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
        QList<ResultRow> start = CheckedRows(names);
        start[2].checked = false;
        PlainRowList rows(start);
        CountingJob keeping;
        RemovingJob removingJob;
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
    PlainRowList rows({row, row, row});
    CountingJob job;
    ClearingPrompt prompt(rows);
    const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, {});
    EXPECT_EQ(job.processed, 1);
    EXPECT_EQ(totals.done, 1);
    EXPECT_EQ(rows.Count(), 0);
}
