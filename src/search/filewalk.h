#pragma once

#include "platform/dirlisting.h"
#include "search/contenttester.h"
#include "search/kelmatch.h"
#include "search/skippedfile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace quarrix {

/// A found file as it joins the found-file list.
struct FoundFile
{
    const QString &path;
    const QString &hitsCountText; ///< the hit count as the list holds it
    int hitsCount = 0;
    /// Its status when its content was tested, else nothing.
    const std::optional<platform::FileStatus> &status;
};

/// Takes each found file in list order, on the walking thread; returns false to stop
/// the walk after it.
using FoundFileSink = std::function<bool(const FoundFile &)>;

/// What one walk looks for.
struct FileWalkSettings
{
    QStringList startDirs;
    QStringList masks;
    quint32 fileTypeWord = 0; ///< attribute word selecting the entries listed as files
    quint32 dirTypeWord = 0;  ///< attribute word selecting the directories entered
    bool recursive = true;
    /// The configured matcher when file contents are tested, else null.
    const TKelMatch *matcher = nullptr;
    /// Called with each directory's path as the walk enters it.
    std::function<void(const QString &)> onChangeDirectory;
    /// Counts the files found so far, as they are found (for progress displays); may
    /// be null.
    std::atomic<int> *foundSoFar = nullptr;
    /// Given each file as it joins the list; may be empty.
    FoundFileSink sink;
};

/// The found-file list: full paths in discovery order, each file's hit count as decimal
/// text in the same order, and their sum. Files whose content could not be read are
/// left out and counted.
struct FoundFileList
{
    QStringList filesFound;
    QStringList matchHitsCountList;
    /// Either empty or one entry per found file: its status when its content was
    /// tested (nothing for a file that was not opened), so that listing it needs no
    /// second look at the disk.
    std::vector<std::optional<platform::FileStatus>> statusesSeen;
    qint64 matchHitsCount = 0;
    int unreadableFilesCount = 0;
    /// The listed files whose content was not searched, in walk order, with the reason.
    std::vector<SkippedFile> skippedFiles;
};

/// The directory walk of the file finder. Its result is that of walking every start
/// directory once per mask (the whole tree for the first mask, then for the next, files
/// of a directory before its subdirectories, entries in listing order), but each
/// directory is listed only once for all masks and file contents are tested in
/// parallel. A stop request ends it early with a prefix of that result. Files join the
/// list as soon as every file before them in that order has: a file found early comes
/// out while the walk goes on.
class FileWalk
{
public:
    FileWalk(FileWalkSettings settings, const std::atomic<bool> &stopRequested);

    /// Walks and appends the found files to `out`. An exception of the walk (a
    /// std::bad_alloc, or one thrown by a callback) passes through; the files that
    /// joined the list before it stay, with both lists of the same length.
    void Run(FoundFileList &out);

    /// The path a walk reports for a start directory and builds its files' paths on:
    /// absolute and clean, without a trailing "/" except for the root.
    static QString ReportedPath(const QString &startDir);

private:
    /// The files one start directory gave, per mask in mask order.
    struct StartDirFinds
    {
        std::vector<std::vector<ContentTestJob *>> perMask;
        bool interrupted = false;
        bool walked = false; ///< no more files will come
    };

    /// Where the next file to join the list stands: start directory, mask, file.
    struct EmitPosition
    {
        size_t startDir = 0;
        size_t mask = 0;
        size_t job = 0;
    };

    void WalkAll(FoundFileList &out);
    void WalkStartDir(const QString &startDir, StartDirFinds &finds, FoundFileList &out);
    void WalkDirectory(const QString &path, const platform::DirListing &listing,
                       StartDirFinds &finds, FoundFileList &out);
    void TakeFiles(const QString &prefix, const platform::DirListing &listing,
                   StartDirFinds &finds);
    void EnterSubdirectories(const QString &prefix, const platform::DirListing &listing,
                             StartDirFinds &finds, FoundFileList &out);
    ContentTestJob *JobFor(const QString &path, const platform::DirEntry &entry);
    bool IsOnWalkPath(const platform::DirectoryId &id) const;
    bool StopRequested() const;
    /// Counts the unreadable files and lists every file whose content was not searched.
    void CollectUnsearched(FoundFileList &out) const;
    /// Appends the files whose turn has come and whose test is done; with `waitForTests`
    /// it waits for each test in turn, so that only a stop leaves files out.
    void EmitReady(FoundFileList &out, bool waitForTests);
    /// Appends one matched file and gives it to the sink; false when the sink said stop.
    bool Emit(const ContentTestJob &job, FoundFileList &out);

    const FileWalkSettings m_settings;
    const std::atomic<bool> &m_stopRequested;
    std::deque<ContentTestJob> m_jobs; ///< a deque, so jobs keep their addresses
    /// With overlapping start directories the same path is found again; its content is
    /// tested once.
    QHash<QString, ContentTestJob *> m_jobsByPath;
    std::vector<platform::DirectoryId> m_walkPath; ///< directories from the start down
    std::optional<ContentTester> m_tester;
    std::vector<StartDirFinds> m_finds; ///< per start directory walked so far
    EmitPosition m_emitted;
    bool m_emitEnded = false; ///< a stop or the sink ended the list
    bool m_sinkStopped = false;
};

} // namespace quarrix
