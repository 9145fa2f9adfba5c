#include "commands/fileloop.h"

#include "commands/filesinflight.h"
#include "commands/rememberedanswer.h"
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

/// One run of the loop: the rows, the totals, and the files in flight.
class LoopRun
{
public:
    LoopRun(RowList &rows, FileJob &job, const FileLoopHooks &hooks)
        : m_rows(rows), m_job(job), m_hooks(hooks), m_inFlight(kFilesInFlight)
    {}

    FileLoopTotals totals;
    /// The row the loop looks at next.
    int index = 0;

    // Works on the file of the row at `index` and moves on: beside others when the job
    // can, else in turn once every file in flight is finished.
    void Process(ResultRow row, const QString &path)
    {
        if (FileWork work = m_job.ConcurrentWork(path)) {
            const QStringList claims = FilesInFlight::ClaimsOf(path, m_job.OtherPathsWritten(path));
            while (!m_inFlight.Empty() && !m_inFlight.MayStart(claims))
                FinishOldest();
            m_inFlight.Start({index, std::move(row), path}, claims, std::move(work));
            ++index;
            return;
        }
        FinishAll();
        QString error;
        const FileOutcome outcome = m_job.Process(row, path, &error);
        if (!Apply(index, row, path, outcome, error))
            ++index;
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
        if (Apply(file.index, file.row, file.path, outcome, error)) {
            m_inFlight.RowRemoved();
            --index;
        }
    }

    // Counts and reports the file's outcome and writes its row back; returns whether
    // the row left the list.
    bool Apply(int at, const ResultRow &row, const QString &path, FileOutcome outcome,
               const QString &error)
    {
        // A modal question lets the window handle events, which may have removed rows:
        // the file still counts, but only a row that is still there is changed.
        const bool rowStillThere = at < m_rows.Count();
        switch (outcome) {
        case FileOutcome::Skipped:
            return false;
        case FileOutcome::Done:
        case FileOutcome::DoneRowRemoved:
            ++totals.done;
            if (m_hooks.fileDone)
                m_hooks.fileDone(path);
            if (outcome == FileOutcome::DoneRowRemoved && rowStillThere) {
                m_rows.Remove(at);
                return true;
            }
            if (rowStillThere)
                m_rows.Update(at, row);
            return false;
        case FileOutcome::Failed:
            ++totals.failed;
            if (m_hooks.fileFailed)
                m_hooks.fileFailed(path, error);
            return false;
        }
        return false;
    }

    RowList &m_rows;
    FileJob &m_job;
    const FileLoopHooks &m_hooks;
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
    const int total = rows.Count();
    int step = 0;
    // The row count is read afresh on every pass: a removed row moves the next one into
    // place, and rows cleared by the window while it handled events end the loop early.
    while (run.index < rows.Count()) {
        yielder.MaybeYield();
        if (hooks.stopRequested && hooks.stopRequested()) {
            run.totals.stopped = true;
            break;
        }
        if (hooks.progressed)
            hooks.progressed(++step, total);
        if (!rows.At(run.index).checked) {
            ++run.index;
            continue;
        }
        ResultRow row = rows.At(run.index);
        const QString path = row.FullPath();
        if (hooks.pathShown)
            hooks.pathShown(path);
        // Every file agreed to so far is finished before the next question.
        if (answer.WillAsk(job.PromptEnabled()))
            run.FinishAll();
        if (!answer.Confirm(prompt, job.Question(path), job.PromptEnabled())) {
            ++run.index;
            continue;
        }
        run.Process(std::move(row), path);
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
