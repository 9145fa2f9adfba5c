#pragma once

#include "listview/resultrow.h"
#include "search/skippedfile.h"
#include "settings/optionsrecord.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

namespace quarrix {

class TKelFileFind;

/// What the user asked for: the texts of the four fields (after their histories took
/// them) and the two switches.
struct TSearchRequest
{
    QString startDirectories; ///< ";"-separated
    QString masks;            ///< ";"-separated; empty means "*.*"
    QString searchString;
    bool caseSensitive = false;
    bool recursive = true;
};

/// What a search leaves: the rows in list order and the figures of its status line.
struct TSearchOutcome
{
    std::vector<ResultRow> rows;
    qint64 hitsCount = 0;
    qint64 elapsedMilliseconds = 0;
    int unreadableFiles = 0;
    /// The files listed but not searched, with the reason.
    std::vector<SkippedFile> skippedFiles;
    bool stopped = false;
    /// Why the walk ended early when it failed, else empty; the rows are those found
    /// until then.
    QString failure;
    /// The rows went to TSearchHooks::row as they were found (they are in `rows` too).
    bool rowsStreamed = false;
    QString statusText;
};

/// Callbacks through which a search reports to its front end. Every member may be empty.
struct TSearchHooks
{
    /// A new status line text ("Searching files", "Filtering files", ...).
    std::function<void(const QString &)> status;
    /// The progress bar: position and maximum.
    std::function<void(int, int)> progress;
    /// Called before each row is added: lets the front end handle input and returns
    /// true when the user asked to stop.
    std::function<bool()> stopRequested;
    /// Given to Run: each row as soon as its file is found, in list order, unless the
    /// options sort the list (then the rows come only with the outcome). Returns false
    /// to end the search after the row.
    std::function<bool(const ResultRow &)> row;
};

/// The search command of the main window without the window: it sets up the finder
/// from the request, runs the walk, filters the found files by the options, builds one
/// result row per file, sorts them and composes the status line. The window and the
/// command line both run it, so they list exactly the same rows.
class TSearchCommand
{
public:
    TSearchCommand(TKelFileFind &finder, const TOptionsRecord &options);

    /// Gives a finder the settings of the main window's finder as designed.
    static void DesignFinder(TKelFileFind &finder);
    /// Applies the options that configure the finder: hidden and system entries,
    /// binary files.
    static void ApplyFinderOptions(TKelFileFind &finder, const TOptionsRecord &options);

    /// Runs every step synchronously.
    TSearchOutcome Run(const TSearchRequest &request, const TSearchHooks &hooks);

    /// The steps of Run, for a front end that runs the walk itself (on a worker
    /// thread): configure, then (after the walk) filter, build rows and finish.
    void ConfigureFinder(const TSearchRequest &request);
    void FilterFoundFiles(const TSearchHooks &hooks);
    /// `sinceStart` was started before the walk; the elapsed time is read at the end.
    TSearchOutcome BuildRows(const TSearchHooks &hooks, const QElapsedTimer &sinceStart);

    /// "12 file(s) found - 30 hit(s) count - 2 second(s)", plus the unreadable files.
    static QString StatusText(qsizetype rows, qint64 hits, qint64 elapsedMilliseconds,
                              int unreadableFiles);
    /// "The search did not complete: <why>", the front of the status line of a failed
    /// walk and the text of its message.
    static QString FailureText(const QString &failure);

private:
    void BuildRowsReporting(const TSearchHooks &hooks, TSearchOutcome &outcome) const;
    void ExecuteFinder();
    TSearchOutcome RunStreaming(const TSearchHooks &hooks, const QElapsedTimer &sinceStart);
    /// Whether the options leave a found file out of the list (backup files, depth).
    std::function<bool(const QString &)> LeftOutByOptions() const;
    void Conclude(TSearchOutcome &outcome, const QElapsedTimer &sinceStart) const;

    TKelFileFind &m_finder;
    const TOptionsRecord &m_options;
    QString m_walkFailure; ///< the failure of a walk run by Run
};

} // namespace quarrix
