#include "commands/fileloop.h"

#include "commands/filesinflight.h"
#include "commands/rememberedanswer.h"
#include "commands/rowtracker.h"
#include "platform/folderflushes.h"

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

} // namespace

FileWork FileJob::ConcurrentWork(const QString &)
{
    return {};
}

QStringList FileJob::OtherPathsWritten(const QString &) const
{
    return {};
}

namespace {

// Files at once while no question is asked: enough for the flushes to disk of several
// files to overlap, few enough that the memory of each file's work stays small.
constexpr int kFilesInFlight = 8;

/// One run of the loop: the rows as they were at the start, the totals, and the files
/// in flight. Everything here is used on the loop's thread only; the workers run the
/// jobs' FileWork and nothing else.
///
/// The journal and the workers are joined in this order, which keeps undo sound:
/// 1. A file's journal entry is written and flushed (RunJournal::Prepare, one syncfs
///    for a batch of upcoming files) on the loop's thread before its work is handed to
///    a worker or run in turn, so no worker touches a file whose entry is not on disk;
///    a file whose entry cannot be written is never started and counts as failed.
/// 2. Completion records (RunJournal::Finish) are written on the loop's thread when the
///    files' results are taken back, oldest first, so they come in list order like the
///    rows and totals, and only for files whose work has ended. A process killed while
///    files are in flight leaves entries without completion records, which undo judges
///    by the files' content, as for a file killed in the middle of its rewrite.
/// 3. Where a trashed file went is taken per file (FileJob::TakeTrashedAs) right after
///    that file's outcome, never read from state another file may have changed.
class LoopRun
{
public:
    LoopRun(RowList &rows, FileJob &job, const FileLoopHooks &hooks)
        : m_rows(rows), m_job(job), m_hooks(hooks), m_tracker(rows), m_inFlight(kFilesInFlight)
    {}

    FileLoopTotals totals;

    int Total() const { return m_tracker.Count(); }

    /// Where the row `number` of the start is now, or -1 when it has left the list.
    int Find(int number)
    {
        const int index = m_tracker.IndexOf(number, m_expected);
        if (index >= 0)
            m_expected = index + 1;
        return index;
    }

    // Works on the file of the row `number` (last seen at `index`): beside others when
    // the job can, else in turn once every file in flight is finished.
    void Process(int number, int index, ResultRow row, const QString &path)
    {
        QString error;
        if (!Prepare(index, path, &error)) {
            FinishAll();
            Apply(number, index, row, path, FileOutcome::Failed, error);
            return;
        }
        if (FileWork work = m_job.ConcurrentWork(path)) {
            const QStringList claims = FilesInFlight::ClaimsOf(path, m_job.OtherPathsWritten(path));
            while (!m_inFlight.Empty() && !m_inFlight.MayStart(claims))
                FinishOldest();
            m_inFlight.Start({number, index, std::move(row), path}, claims, std::move(work));
            return;
        }
        FinishAll();
        const FileOutcome outcome = m_job.Process(row, path, &error);
        Record(path, outcome);
        Apply(number, index, row, path, outcome, error);
    }

    void FinishAll()
    {
        while (!m_inFlight.Empty())
            FinishOldest();
    }

private:
    void FinishOldest()
    {
        auto [file, finish] = m_inFlight.TakeOldest();
        QString error;
        const FileOutcome outcome = finish(file.row, &error);
        Record(file.path, outcome);
        Apply(file.number, file.index, file.row, file.path, outcome, error);
    }

    // Makes sure the file's journal entry is on disk before anything touches the file.
    bool Prepare(int index, const QString &path, QString *error)
    {
        RunJournal *journal = m_hooks.journal;
        if (journal == nullptr)
            return true;
        const auto plan = [this](const QString &file) {
            return m_job.PlanFor(file);
        };
        if (!journal->Prepared(path) &&
            !journal->Prepare(UpcomingPaths(m_rows, index, path), plan, error))
            return false;
        if (const QString copy = journal->CopyToKeep(path); !copy.isEmpty())
            m_job.UseJournalCopy(path, copy);
        return true;
    }

    // The file's completion record, once its work has ended.
    void Record(const QString &path, FileOutcome outcome)
    {
        const QString trashedAs = m_job.TakeTrashedAs(path);
        if (m_hooks.journal == nullptr)
            return;
        m_hooks.journal->Finish(
            path, outcome == FileOutcome::Done || outcome == FileOutcome::DoneRowRemoved,
            outcome == FileOutcome::Skipped, trashedAs);
    }

    // Counts and reports the file's outcome and writes its row back where it is now.
    void Apply(int number, int index, const ResultRow &row, const QString &path,
               FileOutcome outcome, const QString &error)
    {
        switch (outcome) {
        case FileOutcome::Skipped:
            return;
        case FileOutcome::Done:
        case FileOutcome::DoneRowRemoved:
            ++totals.done;
            if (m_hooks.fileDone)
                m_hooks.fileDone(path);
            WriteBack(number, index, row, outcome);
            return;
        case FileOutcome::Failed:
            ++totals.failed;
            if (m_hooks.fileFailed)
                m_hooks.fileFailed(path, error);
            return;
        }
    }

    // The file counts even when its row left the list meanwhile (the window handles
    // events during a question); only a row that is still there is changed.
    void WriteBack(int number, int index, const ResultRow &row, FileOutcome outcome)
    {
        const int rowNow = m_tracker.IndexOf(number, index);
        if (rowNow < 0)
            return;
        if (outcome == FileOutcome::Done) {
            m_rows.Update(rowNow, row);
            return;
        }
        m_rows.Remove(rowNow);
        m_inFlight.RowRemoved();
        if (rowNow < m_expected)
            --m_expected;
    }

    RowList &m_rows;
    FileJob &m_job;
    const FileLoopHooks &m_hooks;
    RowTracker m_tracker;
    /// Where the next row of the start is expected when nothing moved.
    int m_expected = 0;
    FilesInFlight m_inFlight;
};

} // namespace

FileLoopTotals FileLoop::Run(RowList &rows, FileJob &job, Prompt &prompt,
                             const FileLoopHooks &hooks)
{
    // Made first, so that it outlives the files in flight.
    platform::FolderFlushes folderFlushes;
    LoopRun run(rows, job, hooks);
    RememberedAnswer answer;
    Yielder yielder(hooks.yield);
    // Each row of the start is met once, where it is at that moment: the window handles
    // events between files and during a question, and may re-sort or empty the list.
    const int total = run.Total();
    for (int number = 0; number < total; ++number) {
        yielder.MaybeYield();
        if (hooks.stopRequested && hooks.stopRequested()) {
            run.totals.stopped = true;
            break;
        }
        if (hooks.progressed)
            hooks.progressed(number + 1, total);
        const int index = run.Find(number);
        if (index < 0 || !rows.At(index).checked)
            continue;
        ResultRow row = rows.At(index);
        const QString path = row.FullPath();
        if (hooks.pathShown)
            hooks.pathShown(path);
        // Every file agreed to so far is finished before the next question.
        if (answer.WillAsk(job.PromptEnabled()))
            run.FinishAll();
        if (!answer.Confirm(prompt, job.Question(path), job.PromptEnabled()))
            continue;
        run.Process(number, index, std::move(row), path);
    }
    run.FinishAll();
    // The files are whole either way; a folder that cannot be flushed leaves open only
    // whether its files' new content lasts a crash, and is reported as a failure.
    for (const platform::FolderFlushes::Failure &failure : folderFlushes.Finish()) {
        ++run.totals.failed;
        if (hooks.fileFailed)
            hooks.fileFailed(failure.folder, failure.error);
    }
    return run.totals;
}

QString FileLoop::StatusText(const FileLoopTotals &totals, const QString &verb)
{
    QString text = QString::number(totals.done) + u" file(s) "_s + verb;
    if (totals.failed > 0)
        text += u" - "_s + QString::number(totals.failed) + u" file(s) failed"_s;
    return text;
}

} // namespace quarrix
