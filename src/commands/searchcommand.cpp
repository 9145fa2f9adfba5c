#include "commands/searchcommand.h"

#include "commands/resultrowfactory.h"
#include "core/kelcommonunit.h"
#include "core/pathhelpers.h"
#include "listview/resultrowsorter.h"
#include "search/kelfilefind.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <future>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
constexpr int kSecondsMode = 2;

void Report(const std::function<void(const QString &)> &status, const QString &text)
{
    if (status)
        status(text);
}

// The status the finder took of the i-th found file when it tested its content, if any.
const platform::FileStatus *StatusSeen(const TKelFileFind &finder, qsizetype i)
{
    const auto &seen = finder.StatusesSeen();
    if (seen.empty() || !seen[std::size_t(i)])
        return nullptr;
    return &*seen[std::size_t(i)];
}

// Fills rows [begin, end); each range has a factory of its own, as a factory keeps date
// texts.
void MakeRowRange(ResultRowFactory &factory, const TKelFileFind &finder,
                  std::vector<ResultRow> &rows, qsizetype begin, qsizetype end)
{
    const QStringList &files = finder.FilesFound();
    const QStringList &hits = finder.MatchHitsCountList();
    for (qsizetype i = begin; i < end; ++i)
        rows[std::size_t(i)] = factory.MakeRow(files[i], hits[i], StatusSeen(finder, i));
}

// Builds every row when there is no front end to report to: each row costs text
// formatting and, for a file whose content was not tested, a status call, so the list is cut into
// contiguous ranges built on several threads. The factories are made on this thread, which reads
// the system locale.
std::vector<ResultRow> MakeRowsInParallel(const TOptionsRecord &options, const TKelFileFind &finder)
{
    constexpr qsizetype kMinRowsPerThread = 1024;
    const qsizetype count = finder.FilesFound().size();
    const qsizetype threads = std::clamp<qsizetype>(
        count / kMinRowsPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<ResultRowFactory> factories(static_cast<std::size_t>(threads),
                                            ResultRowFactory(options));
    std::vector<ResultRow> rows(static_cast<std::size_t>(count));
    std::vector<std::future<void>> others;
    for (qsizetype t = 1; t < threads; ++t) {
        others.push_back(std::async(
            std::launch::async, MakeRowRange, std::ref(factories[std::size_t(t)]),
            std::cref(finder), std::ref(rows), count * t / threads, count * (t + 1) / threads));
    }
    MakeRowRange(factories[0], finder, rows, 0, count / threads);
    for (std::future<void> &other : others)
        other.get(); // passes on an exception from its thread
    return rows;
}
} // namespace

TSearchCommand::TSearchCommand(TKelFileFind &finder, const TOptionsRecord &options)
    : m_finder(finder), m_options(options)
{}

void TSearchCommand::DesignFinder(TKelFileFind &finder)
{
    finder.SetFilePattern(u"*.*"_s);
    finder.SetFileType({ftReadOnly, ftHidden, ftSystem, ftArchive, ftNormal});
    finder.SetDirType({ftHidden, ftSystem, ftDirectory});
    finder.SetMatchCaseSensitive(false);
    finder.SetMatchEnabled(false);
    finder.SetMatchHitsCountEnabled(true);
    finder.SetMatchSkipBinaryFile(false);
}

void TSearchCommand::ApplyFinderOptions(TKelFileFind &finder, const TOptionsRecord &options)
{
    TFileType fileType = finder.FileType();
    TFileType dirType = finder.DirType();
    for (TFileAttr attr : {ftHidden, ftSystem}) {
        fileType.Set(attr, !options.SkipHiddenAndSystemFiles);
        dirType.Set(attr, !options.SkipHiddenAndSystemFiles);
    }
    finder.SetFileType(fileType);
    finder.SetDirType(dirType);
    finder.SetMatchSkipBinaryFile(options.SkipBinaryFilesWhenSearchingString);
}

void TSearchCommand::ConfigureFinder(const TSearchRequest &request)
{
    m_finder.SetStartDir(request.startDirectories);
    m_finder.SetFilePattern(request.masks.isEmpty() ? u"*.*"_s : request.masks);
    m_finder.SetMatchString(request.searchString);
    m_finder.SetMatchEnabled(!request.searchString.isEmpty());
    m_finder.SetMatchCaseSensitive(request.caseSensitive);
    m_finder.SetRecursive(request.recursive);
}

void TSearchCommand::FilterFoundFiles(const TSearchHooks &hooks)
{
    Report(hooks.status, u"Filtering files"_s);
    if (m_options.SkipBackupFiles || m_options.LimitSearchDepth)
        m_finder.FilterFilesFound(LeftOutByOptions());
}

std::function<bool(const QString &)> TSearchCommand::LeftOutByOptions() const
{
    const bool skipBackups = m_options.SkipBackupFiles;
    const bool limitDepth = m_options.LimitSearchDepth;
    return
        [skipBackups, limitDepth,
         outsideDepth = m_finder.OutsideDepth(0, m_options.MaxSearchDepth)](const QString &path) {
            return (skipBackups && PathHelpers::IsBackupFileName(path)) ||
                   (limitDepth && outsideDepth(path));
        };
}

// Builds the rows one by one on this thread, reporting progress and heeding a stop.
void TSearchCommand::BuildRowsReporting(const TSearchHooks &hooks, TSearchOutcome &outcome) const
{
    const QStringList &files = m_finder.FilesFound();
    const QStringList &hits = m_finder.MatchHitsCountList();
    const int count = int(files.size());
    outcome.rows.reserve(std::size_t(count));
    ResultRowFactory factory(m_options);
    for (int i = 0; i < count; ++i) {
        if (hooks.stopRequested && hooks.stopRequested()) {
            outcome.stopped = true;
            break;
        }
        if (hooks.progress)
            hooks.progress(i + 1, count);
        outcome.rows.push_back(factory.MakeRow(files[i], hits[i], StatusSeen(m_finder, i)));
    }
}

TSearchOutcome TSearchCommand::BuildRows(const TSearchHooks &hooks, const QElapsedTimer &sinceStart)
{
    Report(hooks.status, u"Processing files"_s);
    TSearchOutcome outcome;
    if (!hooks.progress && !hooks.stopRequested)
        outcome.rows = MakeRowsInParallel(m_options, m_finder);
    else
        BuildRowsReporting(hooks, outcome);
    if (m_options.SortSearchResults)
        ResultRowSorter().Sort(outcome.rows, 0, true);
    Conclude(outcome, sinceStart);
    return outcome;
}

// The figures of the status line, read from the finder's filtered list.
void TSearchCommand::Conclude(TSearchOutcome &outcome, const QElapsedTimer &sinceStart) const
{
    outcome.hitsCount = m_finder.MatchHitsCount();
    outcome.unreadableFiles = m_finder.UnreadableFilesCount();
    outcome.skippedFiles = m_finder.SkippedFiles();
    outcome.elapsedMilliseconds = sinceStart.elapsed();
    outcome.failure = m_walkFailure.isEmpty() ? m_finder.ThreadErrorMessage() : m_walkFailure;
    outcome.statusText = StatusText(qsizetype(outcome.rows.size()), outcome.hitsCount,
                                    outcome.elapsedMilliseconds, outcome.unreadableFiles);
    if (!outcome.failure.isEmpty())
        outcome.statusText = FailureText(outcome.failure) + u" - "_s + outcome.statusText;
}

TSearchOutcome TSearchCommand::Run(const TSearchRequest &request, const TSearchHooks &hooks)
{
    Report(hooks.status, u"Searching files"_s);
    QElapsedTimer timer;
    timer.start();
    ConfigureFinder(request);
    if (hooks.row && !m_options.SortSearchResults)
        return RunStreaming(hooks, timer);
    ExecuteFinder();
    FilterFoundFiles(hooks);
    return BuildRows(hooks, timer);
}

// A failed walk still lists the files found until it failed; the outcome says why it
// ended.
void TSearchCommand::ExecuteFinder()
{
    m_walkFailure.clear();
    try {
        m_finder.Execute();
    } catch (const EKelFileFind &error) {
        m_walkFailure = error.Message();
    }
}

// Builds each row as its file is found, leaving out what FilterFoundFiles would, and
// hands it on; the finder's list is filtered afterwards as well, so that the figures are
// those of the rows.
TSearchOutcome TSearchCommand::RunStreaming(const TSearchHooks &hooks,
                                            const QElapsedTimer &sinceStart)
{
    TSearchOutcome outcome;
    outcome.rowsStreamed = true;
    ResultRowFactory factory(m_options);
    const std::function<bool(const QString &)> leftOut = LeftOutByOptions();
    m_finder.SetOnFileFound([&](const FoundFile &file) {
        if (leftOut(file.path))
            return true;
        outcome.rows.push_back(
            factory.MakeRow(file.path, file.hitsCountText, file.status ? &*file.status : nullptr));
        return hooks.row(outcome.rows.back());
    });
    const auto forget = qScopeGuard([this] { m_finder.SetOnFileFound({}); });
    ExecuteFinder();
    FilterFoundFiles(hooks);
    Conclude(outcome, sinceStart);
    return outcome;
}

QString TSearchCommand::FailureText(const QString &failure)
{
    return u"The search did not complete: %1"_s.arg(failure);
}

QString TSearchCommand::StatusText(qsizetype rows, qint64 hits, qint64 elapsedMilliseconds,
                                   int unreadableFiles)
{
    QString text = u"%1 file(s) found - %2 hit(s) count - %3"_s.arg(
        QString::number(rows), QString::number(hits),
        DurationText(elapsedMilliseconds, kSecondsMode));
    if (unreadableFiles > 0)
        text += u" - %1 file(s) could not be read"_s.arg(unreadableFiles);
    return text;
}

} // namespace quarrix
