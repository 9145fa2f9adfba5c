/*
 * Runs a FileWalk with settings taken from the finder's properties, either on the caller's thread
 * (Execute) or on one worker QThread (ThreadExecute), and keeps the found-file list in m_found,
 * which filters can then shrink. Both paths reset the list, error text, progress counter and stop
 * flag, then configure the matcher before the walk starts. The stop flag m_terminateRequested is
 * shared with the walk: ThreadTerminate and the destructor set it, and the walk ends early with a
 * prefix of its result. The worker never throws; it stores an error message instead, and
 * WorkerFinished, run on the owner's thread, joins and releases the thread before calling the
 * terminate handler. Only one worker may run at a time.
 */
#include "search/kelfilefind.h"

#include "core/pathhelpers.h"
#include "platform/fileops.h"

#include <QElapsedTimer>
#include <exception>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The language of the finder's message, shared by every finder: the one set last wins.
std::atomic<TLangType> g_messageLanguage{ltEnglish};

QString OutOfResourcesMessage()
{
    // The language is read when the exception is built, so a finder that set its language last
    // decides the text for all finders.
    return g_messageLanguage.load() == ltFrench ? u"Trop de fichiers"_s : u"Too many files"_s;
}

QThread::Priority QtPriority(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle:
        return QThread::IdlePriority;
    case tpLowest:
        return QThread::LowestPriority;
    case tpLower:
        return QThread::LowPriority;
    case tpNormal:
        return QThread::NormalPriority;
    case tpHigher:
        return QThread::HighPriority;
    case tpHighest:
        return QThread::HighestPriority;
    case tpTimeCritical:
        return QThread::TimeCriticalPriority;
    }
    // Reached only by a value outside the listed enumerators.
    return QThread::NormalPriority;
}

// Length of the common path prefix: the whole shorter path when it is a prefix of the
// longer one, else up to and including the last "/" among the matching characters.
qsizetype CommonPathPrefixLength(QStringView a, QStringView b)
{
    // Example: "/a/bc/x" and "/a/bd" match over "/a/b" (4 characters); that is not the whole
    // shorter path, so the result ends after the last "/" at index 2, giving 3 ("/a/"). For "/a"
    // and "/a/b" it is 2.
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype same = 0;
    while (same < shorter && a[same] == b[same])
        ++same;
    if (same == shorter)
        return shorter;
    return PathHelpers::LastDelimiter(a.left(same)) + 1;
}

// The folder a found entry counts in: the path itself when it names a directory, else
// its directory part.
QString FolderOf(const QString &path)
{
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    return status && status->isDirectory ? path : PathHelpers::ExtractFilePath(path);
}

// Number of non-empty components; the server name of a "//server/share" path is not a
// level.
int PathDepth(const QString &folder)
{
    const int components = int(folder.split(PathHelpers::kDelimiter, Qt::SkipEmptyParts).size());
    // "//srv/share" counts as a network path, "///x" does not.
    const bool isNetworkPath = folder.startsWith(u"//"_s) && !folder.startsWith(u"///"_s);
    // Example: "//srv/share/dir" splits into 3 components, which gives depth 2.
    return isNetworkPath && components > 0 ? components - 1 : components;
}

} // namespace

EKelFileFindOutOfResources::EKelFileFindOutOfResources() : EKelFileFind(OutOfResourcesMessage()) {}

TKelFileFind::TKelFileFind(QObject *owner) : QObject(owner)
{
    // ";" separates both the start directories and the masks given as one string.
    m_splitter.SetBreakString(u";"_s);
    m_match.SetSourceIsFile(true);
}

TKelFileFind::~TKelFileFind()
{
    // The stop request and the wait keep the worker from writing into m_found after this object is
    // gone.
    if (m_thread) {
        m_terminateRequested.store(true, std::memory_order_relaxed);
        m_thread->wait();
    }
}

QStringList TKelFileFind::SplitList(const QString &value)
{
    m_splitter.SetBaseString(value);
    m_splitter.BreakApart();
    return m_splitter.StringList();
}

void TKelFileFind::SetStartDir(const QString &value)
{
    m_startDirs.clear();
    for (const QString &item : SplitList(value)) {
        // Items that do not exist or are not directories are dropped without notice.
        const std::optional<platform::FileStatus> status = platform::StatusOf(item);
        if (status && status->isDirectory)
            m_startDirs.append(PathHelpers::ExcludeTrailingPathDelimiter(item));
    }
}

void TKelFileFind::SetFilePattern(const QString &value)
{
    m_masks = SplitList(value);
}

void TKelFileFind::SetFileType(TFileType value)
{
    // Recomputing the attribute word is skipped when the type is unchanged.
    if (value == m_fileType)
        return;
    m_fileType = value;
    m_fileTypeWord = value.AttributeWord();
}

void TKelFileFind::SetDirType(TFileType value)
{
    if (value == m_dirType)
        return;
    m_dirType = value;
    m_dirTypeWord = value.AttributeWord();
}

void TKelFileFind::SetLangType(TLangType value)
{
    m_langType = value;
    // The global is set too, so the message language changes for every finder.
    g_messageLanguage.store(value);
}

void TKelFileFind::SetOnChangeDirectory(TChangeDirectoryEvent handler)
{
    m_onChangeDirectory = std::move(handler);
}

void TKelFileFind::SetOnTerminate(TNotifyEvent handler)
{
    m_onTerminate = std::move(handler);
}

void TKelFileFind::SetFilesFound(const QStringList &value)
{
    m_found.filesFound = value;
    // Each supplied file gets a "0" hit count, and the statuses are cleared so that they stay
    // either empty or one per file.
    m_found.matchHitsCountList = QStringList(value.size(), u"0"_s);
    m_found.statusesSeen.clear();
    m_found.matchHitsCount = 0;
}

void TKelFileFind::Execute()
{
    QElapsedTimer timer;
    timer.start();
    m_found = FoundFileList();
    m_threadErrorMessage.clear();
    m_foundSoFar.store(0, std::memory_order_relaxed);
    m_terminateRequested.store(false, std::memory_order_relaxed);
    ConfigureMatcher();
    RunWalk();
    m_executionTime = timer.elapsed();
}

void TKelFileFind::ConfigureMatcher()
{
    m_match.SetCaseSensitive(m_matchCaseSensitive);
    m_match.SetHitsCountEnabled(m_matchHitsCountEnabled);
    m_match.SetSkipBinaryFile(m_matchSkipBinaryFile);
    m_match.SetPattern(m_matchString);
}

FileWalkSettings TKelFileFind::WalkSettings()
{
    FileWalkSettings settings;
    settings.startDirs = m_startDirs;
    settings.masks = m_masks;
    settings.fileTypeWord = m_fileTypeWord;
    settings.dirTypeWord = m_dirTypeWord;
    settings.recursive = m_recursive;
    settings.foundSoFar = &m_foundSoFar;
    // With no content test, every entry that matches a mask is found as it is.
    if (m_matchEnabled && !m_matchString.isEmpty())
        settings.matcher = &m_match;
    if (m_onChangeDirectory || m_walkTestHook) {
        // The handler and hook are copied into the callback, so changing them later does not
        // affect a walk already built from these settings.
        settings.onChangeDirectory = [this, hook = m_walkTestHook,
                                      handler = m_onChangeDirectory](const QString &path) {
            if (handler)
                handler(this, path);
            if (hook)
                hook(path);
        };
    }
    settings.sink = m_onFileFound;
    return settings;
}

void TKelFileFind::RunWalk()
{
    try {
        FileWalk walk(WalkSettings(), m_terminateRequested);
        walk.Run(m_found);
    } catch (const std::bad_alloc &) {
        // Only running out of memory becomes the finder's own exception; other exceptions pass
        // through unchanged.
        throw EKelFileFindOutOfResources();
    }
}

int TKelFileFind::FilterFilesFoundBackup()
{
    return FilterFilesFound(&PathHelpers::IsBackupFileName);
}

int TKelFileFind::FilterFilesFoundDepth(int minDepth, int maxDepth)
{
    // Without start directories no file is removed and 0 is returned.
    if (m_startDirs.isEmpty())
        return 0;
    return FilterFilesFound(OutsideDepth(minDepth, maxDepth));
}

TKelFileFind::TFoundFileTest TKelFileFind::OutsideDepth(int minDepth, int maxDepth) const
{
    if (m_startDirs.isEmpty())
        return [](const QString &) {
            return false;
        };
    // Measured on the paths the walk built the found files on, so that a relative start
    // directory gives the same depths as its absolute form.
    QString root = FileWalk::ReportedPath(m_startDirs.first());
    // The root narrows to the path prefix common to all start directories. For example, "/data/a"
    // and "/data/b" give "/data/". A common length of 0 leaves the root as it is.
    for (qsizetype i = 1; i < m_startDirs.size(); ++i) {
        const qsizetype common =
            CommonPathPrefixLength(root, FileWalk::ReportedPath(m_startDirs[i]));
        if (common > 0)
            root.truncate(common);
    }
    const int rootDepth = PathDepth(FolderOf(root));
    return [rootDepth, minDepth, maxDepth](const QString &path) {
        // Example: with the root "/data/" at depth 1, the file "/data/a/x.txt" lies in "/data/a/"
        // at depth 2, so its relative depth is 1. A range of 0..0 removes it.
        const int depth = PathDepth(FolderOf(path)) - rootDepth;
        return depth < minDepth || depth > maxDepth;
    };
}

// The sum of the counts drops by the counts of the removed files.
int TKelFileFind::FilterFilesFound(const TFoundFileTest &remove)
{
    FoundFileList kept;
    kept.unreadableFilesCount = m_found.unreadableFilesCount;
    // The skipped files and the unreadable count describe the whole walk, so they are carried over
    // without filtering.
    kept.skippedFiles = std::move(m_found.skippedFiles); // as the count: not filtered
    kept.matchHitsCount = m_found.matchHitsCount;
    for (qsizetype i = 0; i < m_found.filesFound.size(); ++i) {
        if (remove(m_found.filesFound[i])) {
            // The removed file's count is parsed back from its decimal text.
            kept.matchHitsCount -= m_found.matchHitsCountList[i].toLongLong();
            continue;
        }
        kept.filesFound.append(m_found.filesFound[i]);
        kept.matchHitsCountList.append(m_found.matchHitsCountList[i]);
        // Statuses are copied only when the list holds them, which keeps the rule that they are
        // either empty or parallel to the files.
        if (!m_found.statusesSeen.empty())
            kept.statusesSeen.push_back(m_found.statusesSeen[size_t(i)]);
    }
    const int removed = int(m_found.filesFound.size() - kept.filesFound.size());
    m_found = std::move(kept);
    return removed;
}

bool TKelFileFind::ThreadExecute()
{
    // A second start while a worker is held is refused.
    if (m_thread)
        return false;
    m_threadTimer.start();
    m_found = FoundFileList();
    m_threadErrorMessage.clear();
    m_foundSoFar.store(0, std::memory_order_relaxed);
    m_terminateRequested.store(false, std::memory_order_relaxed);
    ConfigureMatcher();
    // The settings are built here, on the owner's thread, and moved into the worker. Later changes
    // to the finder's properties therefore do not reach a running walk.
    m_thread.reset(QThread::create(
        [this, settings = WalkSettings()]() mutable { RunWorker(std::move(settings)); }));
    // Emitted on the worker, delivered on this object's thread.
    connect(m_thread.get(), &QThread::finished, this, &TKelFileFind::WorkerFinished);
    m_thread->start(QtPriority(m_threadPriority));
    return true;
}

// The worker's body. An exception may not leave a thread; the failure that ended the run
// is kept for the owner instead, with the files found before it.
void TKelFileFind::RunWorker(FileWalkSettings settings)
{
    try {
        FileWalk walk(std::move(settings), m_terminateRequested);
        // The walk appends to m_found from the worker thread while it runs.
        walk.Run(m_found);
    } catch (const std::bad_alloc &) {
        m_threadErrorMessage = EKelFileFindOutOfResources().Message();
    } catch (const Exception &error) {
        m_threadErrorMessage = error.Message();
    } catch (const std::exception &error) {
        m_threadErrorMessage = QString::fromLocal8Bit(error.what());
    }
}

void TKelFileFind::WorkerFinished()
{
    // Does nothing when no worker is held.
    if (!m_thread)
        return;
    // Joining before the reset makes sure the thread has fully returned before its QThread object
    // is destroyed.
    m_thread->wait();
    m_thread.reset();
    m_executionTime = m_threadTimer.elapsed();
    if (m_onTerminate)
        m_onTerminate(this);
}

void TKelFileFind::ThreadTerminate()
{
    // This records the time of the request; WorkerFinished overwrites it with the final time once
    // the worker ends.
    if (m_threadTimer.isValid())
        m_executionTime = m_threadTimer.elapsed();
    // Only the flag is set: the walk notices it at its next check, and the finished signal comes
    // later.
    if (m_thread)
        m_terminateRequested.store(true, std::memory_order_relaxed);
}

} // namespace quarrix
