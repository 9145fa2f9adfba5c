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

} // namespace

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
