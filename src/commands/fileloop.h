#pragma once

#include "commands/rowlist.h"
#include "commands/runjournal.h"
#include "core/prompt.h"

#include <QString>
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

    /// What the job will do to the file, for the run's journal; nothing for a job that
    /// keeps no journal.
    virtual std::optional<JournalPlan> PlanFor(const QString &) const { return std::nullopt; }
    /// Where the file last processed went when it went to the trash; empty otherwise.
    virtual QString TrashedAs() const { return {}; }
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
/// counted as done.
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
