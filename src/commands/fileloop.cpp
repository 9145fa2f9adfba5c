#include "commands/fileloop.h"

#include "commands/rememberedanswer.h"
#include "commands/rowtracker.h"

#include <QElapsedTimer>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

constexpr qint64 kYieldIntervalMs = 50;

/// Calls the yield hook before the first row and then once the interval has passed, so
/// the window stays responsive without handling events for every small file.
class Yielder
{
public:
    explicit Yielder(const std::function<void()> &yield) : m_yield(yield) {}

    void MaybeYield()
    {
        if (!m_yield || (m_timer.isValid() && m_timer.elapsed() < kYieldIntervalMs))
            return;
        m_yield();
        m_timer.start();
    }

private:
    const std::function<void()> &m_yield;
    QElapsedTimer m_timer;
};

constexpr int kJournalAhead = 64;

// The file at `index` and the checked files after it: the journal writes their entries
// together. (A question may have let the window remove rows, `index` among them.)
QStringList UpcomingPaths(const RowList &rows, int index, const QString &path)
{
    QStringList paths{path};
    for (int i = index + 1; i < rows.Count() && paths.size() < kJournalAhead; ++i) {
        if (rows.At(i).checked)
            paths.append(rows.At(i).FullPath());
    }
    return paths;
}

// Processes one file the user agreed to, its journal entry written first.
FileOutcome ProcessJournaled(const RowList &rows, int index, FileJob &job, ResultRow &row,
                             const QString &path, RunJournal *journal, QString *error)
{
    if (journal == nullptr)
        return job.Process(row, path, error);
    const auto plan = [&job](const QString &file) {
        return job.PlanFor(file);
    };
    if (!journal->Prepared(path) &&
        !journal->Prepare(UpcomingPaths(rows, index, path), plan, error))
        return FileOutcome::Failed;
    const FileOutcome outcome = job.Process(row, path, error);
    journal->Finish(path, outcome == FileOutcome::Done || outcome == FileOutcome::DoneRowRemoved,
                    outcome == FileOutcome::Skipped, job.TrashedAs());
    return outcome;
}

} // namespace

FileLoopTotals FileLoop::Run(RowList &rows, FileJob &job, Prompt &prompt,
                             const FileLoopHooks &hooks)
{
    FileLoopTotals totals;
    RememberedAnswer answer;
    Yielder yielder(hooks.yield);
    // Each row of the start is met once, where it is at that moment: the window handles
    // events between files and during a question, and may re-sort or empty the list.
    RowTracker tracker(rows);
    const int total = tracker.Count();
    int expected = 0;
    for (int number = 0; number < total; ++number) {
        yielder.MaybeYield();
        if (hooks.stopRequested && hooks.stopRequested()) {
            totals.stopped = true;
            break;
        }
        if (hooks.progressed)
            hooks.progressed(number + 1, total);
        const int index = tracker.IndexOf(number, expected);
        if (index < 0)
            continue;
        expected = index + 1;
        if (!rows.At(index).checked)
            continue;
        ResultRow row = rows.At(index);
        const QString path = row.FullPath();
        if (hooks.pathShown)
            hooks.pathShown(path);
        if (!answer.Confirm(prompt, job.Question(path), job.PromptEnabled()))
            continue;
        QString error;
        const FileOutcome outcome =
            ProcessJournaled(rows, index, job, row, path, hooks.journal, &error);
        switch (outcome) {
        case FileOutcome::Skipped:
            break;
        case FileOutcome::Done:
        case FileOutcome::DoneRowRemoved: {
            ++totals.done;
            if (hooks.fileDone)
                hooks.fileDone(path);
            // The file counts even when its row left the list meanwhile; only a row that
            // is still there is changed.
            const int rowNow = tracker.IndexOf(number, index);
            if (rowNow >= 0 && outcome == FileOutcome::DoneRowRemoved) {
                rows.Remove(rowNow);
                expected = rowNow;
            } else if (rowNow >= 0) {
                rows.Update(rowNow, row);
                expected = rowNow + 1;
            }
            break;
        }
        case FileOutcome::Failed:
            ++totals.failed;
            if (hooks.fileFailed)
                hooks.fileFailed(path, error);
            break;
        }
    }
    return totals;
}

QString FileLoop::StatusText(const FileLoopTotals &totals, const QString &verb)
{
    QString text = QString::number(totals.done) + u" file(s) "_s + verb;
    if (totals.failed > 0)
        text += u" - "_s + QString::number(totals.failed) + u" file(s) failed"_s;
    return text;
}

} // namespace quarrix
