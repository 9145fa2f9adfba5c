#pragma once

#include "listview/resultrow.h"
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
    bool stopped = false;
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

private:
    void BuildRowsReporting(const TSearchHooks &hooks, TSearchOutcome &outcome) const;

    TKelFileFind &m_finder;
    const TOptionsRecord &m_options;
};

} // namespace quarrix
