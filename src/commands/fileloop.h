#pragma once

#include "commands/rowlist.h"
#include "commands/runjournal.h"
#include "core/prompt.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace quarrix {

/// What became of one checked file in a long command.
enum class FileOutcome
{
    Skipped,        ///< nothing was done (answered No, or nothing to change)
    Done,           ///< processed and counted; the changed row is written back
    DoneRowRemoved, ///< processed and counted; the row leaves the list
    Failed,         ///< the file could not be processed; counted as failed
};

/// What is left of a file's work once its files are written, run on the loop's thread
/// in list order: fills in the row (a copy, written back on `Done`) and gives the
/// outcome, with `error` saying why on `Failed`.
using FileFinish = std::function<FileOutcome(ResultRow &row, QString *error)>;
/// A file's work that may run on a worker thread beside other files' work.
using FileWork = std::function<FileFinish()>;

/// One long command's part in the per-file loop: its question and its work on a file.
class FileJob
{
public:
    virtual ~FileJob() = default;

    /// The per-file question for a full path.
    virtual QString Question(const QString &path) const = 0;
    /// Whether to ask before each file; read afresh for every file.
    virtual bool PromptEnabled() const = 0;
    /// Processes the file the user agreed to. `row` is a copy that is written back when
    /// the outcome is `Done`; `error` says why on `Failed`.
    virtual FileOutcome Process(ResultRow &row, const QString &path, QString *error) = 0;

    /// The work on a file the user agreed to, to run on a worker thread beside other
    /// files' work while no question is asked; nothing (the default) when the file must
    /// go through Process in turn. Called on the loop's thread.
    virtual FileWork ConcurrentWork(const QString &path);
    /// The paths the work on a file writes besides the file itself (its backup copy).
    virtual QStringList OtherPathsWritten(const QString &path) const;

    /// What the job will do to the file, for the run's journal; nothing for a job that
    /// keeps no journal. Called on the loop's thread.
    virtual std::optional<JournalPlan> PlanFor(const QString &) const { return std::nullopt; }
    /// Where the run's journal needs the file's old content kept (RunStore::KeepAt)
    /// before the job changes it; told on the loop's thread before the file's work is
    /// asked for, for the job to keep it there as it would keep a backup copy.
    virtual void UseJournalCopy(const QString &, const QString &) {}
    /// Where the file at `path` went when its processing moved it to the trash, empty
    /// otherwise; the answer is handed out once. Kept per file, as several files may be
    /// in flight; written by Process or a FileFinish and taken, all on the loop's thread.
    virtual QString TakeTrashedAs(const QString &) { return {}; }
};

/// How the loop reports to its driver; every hook may be left empty.
struct FileLoopHooks
{
    /// Lets the window handle its pending events (a click there may request a stop).
    /// Called before the first row and then at most every 50 ms, before a row.
    std::function<void()> yield;
    /// Tested before each row; true ends the loop there.
    std::function<bool()> stopRequested;
    /// The full path of each checked row, before its question.
    std::function<void(const QString &path)> pathShown;
    /// One step per row examined, out of the row count at the start.
    std::function<void(int step, int total)> progressed;
    /// A file that was processed and counted.
    std::function<void(const QString &path)> fileDone;
    /// A file that failed, with the reason.
    std::function<void(const QString &path, const QString &error)> fileFailed;
    /// The run's journal: each file's entry is on disk before the job may change it.
    RunJournal *journal = nullptr;
};

/// The totals of one run.
struct FileLoopTotals
{
    int done = 0;
    int failed = 0;
    bool stopped = false;
};

/// The per-file loop of the replace and delete commands: walks the rows in their order
/// at the start, each once wherever the list has moved it since, asks about each checked
/// one through the prompt (keeping the remembered answer of the run) and lets the job
/// process the files the user agreed to. A failed file neither ends the run nor is
/// counted as done. While no question is asked, files with concurrent work are worked
/// on several at once (never two that write the same file or path); their rows, totals,
/// journal records and reports still come in list order, and every file started is
/// finished before the next question, or the end after a stop.
class FileLoop
{
public:
    static FileLoopTotals Run(RowList &rows, FileJob &job, Prompt &prompt,
                              const FileLoopHooks &hooks);

    /// The final status text: "3 file(s) replaced", with " - 1 file(s) failed" added
    /// when a file failed. `verb` is the command's past participle ("replaced").
    static QString StatusText(const FileLoopTotals &totals, const QString &verb);
};

} // namespace quarrix
