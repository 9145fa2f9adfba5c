#pragma once

#include "core/exception.h"
#include "core/kelbreakapart.h"
#include "core/langtype.h"
#include "search/filewalk.h"
#include "search/kelmatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>

namespace quarrix {

/// Members of an attribute set; each ordinal n stands for the attribute bit 1 << n
/// (ftNormal, ordinal 6, stands for no bit).
enum TFileAttr : quint8
{
    ftReadOnly = 0,
    ftHidden = 1,
    ftSystem = 2,
    ftVolumeID = 3,
    ftDirectory = 4,
    ftArchive = 5,
    ftNormal = 6,
};

/// A set of TFileAttr held in one byte: bit n is the member with ordinal n.
class TFileType
{
public:
    constexpr TFileType() = default;
    constexpr TFileType(std::initializer_list<TFileAttr> members)
    {
        for (const TFileAttr member : members)
            m_bits = quint8(m_bits | (1u << member));
    }

    constexpr bool Contains(TFileAttr member) const { return (m_bits >> member) & 1u; }
    /// Adds the member when `present`, else removes it.
    constexpr void Set(TFileAttr member, bool present)
    {
        m_bits = present ? quint8(m_bits | (1u << member)) : quint8(m_bits & ~(1u << member));
    }
    constexpr quint8 Bits() const { return m_bits; }
    /// The OR of the members' attribute bits: since member n stands for bit 1 << n, the
    /// word is the set's byte without the ftNormal bit.
    constexpr quint32 AttributeWord() const { return m_bits & 0x3Fu; }
    friend constexpr bool operator==(TFileType, TFileType) = default;

private:
    quint8 m_bits = 0;
};
static_assert(sizeof(TFileType) == 1);

/// Priority of the worker thread of TKelFileFind::ThreadExecute.
enum TThreadPriority
{
    tpIdle,
    tpLowest,
    tpLower,
    tpNormal,
    tpHigher,
    tpHighest,
    tpTimeCritical
};

/// Failures of the file finder.
class EKelFileFind : public Exception
{
public:
    using Exception::Exception;
};

/// The found-file list could not grow: "Too many files" / "Trop de fichiers", in the
/// language set last on any finder.
class EKelFileFindOutOfResources : public EKelFileFind
{
public:
    EKelFileFindOutOfResources();
};

/// Walks start directories and lists the files whose names match one of the masks and,
/// when a search string is set, whose text matches it (FilesFound, with the hit counts
/// in MatchHitsCountList and their sum in MatchHitsCount). The walk runs on the caller's
/// thread (Execute) or on a worker thread (ThreadExecute). It never changes the
/// process's current directory.
class TKelFileFind : public QObject
{
    Q_OBJECT

public:
    using TChangeDirectoryEvent =
        std::function<void(TKelFileFind *sender, const QString &directoryName)>;
    using TNotifyEvent = std::function<void(TKelFileFind *sender)>;
    /// Takes each found file as it joins FilesFound, on the walking thread; returns
    /// false to end the walk after it.
    using TFileFoundEvent = std::function<bool(const FoundFile &file)>;
    /// Called with each directory the walk enters, on the walking thread.
    using TDirectoryHook = std::function<void(const QString &directoryName)>;
    /// Tells whether a found file's path is to be left out.
    using TFoundFileTest = std::function<bool(const QString &path)>;

    explicit TKelFileFind(QObject *owner = nullptr);
    /// A running worker is asked to stop and waited for.
    ~TKelFileFind() override;

    /// Start directories, ";"-separated. The setter keeps only existing directories and
    /// drops one trailing "/" of each (not of the root "/").
    QString StartDir() const { return m_startDirs.join(u';'); }
    void SetStartDir(const QString &value);
    /// File masks, ";"-separated (empty items dropped, items not trimmed).
    QString FilePattern() const { return m_masks.join(u';'); }
    void SetFilePattern(const QString &value);
    TFileType FileType() const { return m_fileType; }
    void SetFileType(TFileType value);
    TFileType DirType() const { return m_dirType; }
    void SetDirType(TFileType value);
    bool Recursive() const { return m_recursive; }
    void SetRecursive(bool value) { m_recursive = value; }
    bool MatchEnabled() const { return m_matchEnabled; }
    void SetMatchEnabled(bool value) { m_matchEnabled = value; }
    QString MatchString() const { return m_matchString; }
    void SetMatchString(const QString &value) { m_matchString = value; }
    bool MatchCaseSensitive() const { return m_matchCaseSensitive; }
    void SetMatchCaseSensitive(bool value) { m_matchCaseSensitive = value; }
    bool MatchHitsCountEnabled() const { return m_matchHitsCountEnabled; }
    void SetMatchHitsCountEnabled(bool value) { m_matchHitsCountEnabled = value; }
    bool MatchSkipBinaryFile() const { return m_matchSkipBinaryFile; }
    void SetMatchSkipBinaryFile(bool value) { m_matchSkipBinaryFile = value; }
    TLangType LangType() const { return m_langType; }
    /// Also switches the process-wide message table of every finder.
    void SetLangType(TLangType value);
    TThreadPriority ThreadPriority() const { return m_threadPriority; }
    void SetThreadPriority(TThreadPriority value) { m_threadPriority = value; }
    TChangeDirectoryEvent OnChangeDirectory() const { return m_onChangeDirectory; }
    void SetOnChangeDirectory(TChangeDirectoryEvent handler);
    TNotifyEvent OnTerminate() const { return m_onTerminate; }
    void SetOnTerminate(TNotifyEvent handler);
    /// Found files as they come, in the order of FilesFound and before the found-file
    /// filters, so that a front end can show them while the walk goes on.
    void SetOnFileFound(TFileFoundEvent handler) { m_onFileFound = std::move(handler); }
    /// For tests: called as the walk enters each directory, after OnChangeDirectory;
    /// an exception it throws ends the walk as a failure of the walk itself does.
    void SetWalkTestHook(TDirectoryHook hook) { m_walkTestHook = std::move(hook); }

    const QStringList &FilesFound() const { return m_found.filesFound; }
    /// Copies the paths; each gets the hit count "0", so both lists keep one length.
    void SetFilesFound(const QStringList &value);
    const QStringList &MatchHitsCountList() const { return m_found.matchHitsCountList; }
    qint64 MatchHitsCount() const { return m_found.matchHitsCount; }
    /// Empty, or the status of each found file when its content was tested (nothing for
    /// a file that was not opened), in the order of FilesFound.
    const std::vector<std::optional<platform::FileStatus>> &StatusesSeen() const
    {
        return m_found.statusesSeen;
    }
    /// Files found so far by the run in progress (or the last run), before the found-file
    /// filters; may be read from any thread while a run goes on.
    int FilesFoundSoFar() const { return m_foundSoFar.load(std::memory_order_relaxed); }
    /// Milliseconds taken by the last run.
    qint64 ExecutionTime() const { return m_executionTime; }
    /// Files of the last run whose content could not be read; they were skipped.
    int UnreadableFilesCount() const { return m_found.unreadableFilesCount; }
    /// Files of the last run that were listed but whose content was not searched
    /// (unreadable, binary, not a regular file, vanished), in walk order.
    const std::vector<SkippedFile> &SkippedFiles() const { return m_found.skippedFiles; }
    /// The message of a failure that ended the last worker run early, else empty (also
    /// after a run by Execute, which throws its failure instead).
    QString ThreadErrorMessage() const { return m_threadErrorMessage; }

    /// Runs the walk on the caller's thread and fills the found-file list; files whose
    /// content cannot be read are skipped and counted. Throws EKelFileFindOutOfResources
    /// when the list cannot grow; the files found before stay in it. Not to be called
    /// while a worker runs (ThreadRunning): the worker owns the list and the matcher.
    void Execute();
    /// Removes the found files the test accepts, keeping the others in order with their
    /// counts; returns how many.
    int FilterFilesFound(const TFoundFileTest &remove);
    /// Removes backup files (PathHelpers::IsBackupFileName); returns how many.
    int FilterFilesFoundBackup();
    /// Removes files outside the depths (OutsideDepth); returns how many.
    int FilterFilesFoundDepth(int minDepth, int maxDepth);
    /// Whether a found file's folder lies less than `minDepth` or more than `maxDepth`
    /// levels below the start directories' common root (never without start
    /// directories).
    TFoundFileTest OutsideDepth(int minDepth, int maxDepth) const;

    /// Starts the walk on a worker thread; OnTerminate is called on this object's thread
    /// when it ends. False (and nothing started) while a worker still runs.
    bool ThreadExecute();
    /// Asks a running worker to stop after the file in hand.
    void ThreadTerminate();
    bool ThreadRunning() const { return m_thread != nullptr; }

private:
    /// Splits a ";"-separated list, dropping empty items.
    QStringList SplitList(const QString &value);
    void ConfigureMatcher();
    FileWalkSettings WalkSettings();
    void RunWalk();
    void RunWorker(FileWalkSettings settings);
    void WorkerFinished();

    QStringList m_startDirs;
    QStringList m_masks;
    TFileType m_fileType{ftNormal};
    TFileType m_dirType{ftDirectory};
    quint32 m_fileTypeWord = TFileType{ftNormal}.AttributeWord();
    quint32 m_dirTypeWord = TFileType{ftDirectory}.AttributeWord();
    bool m_recursive = true;
    bool m_matchEnabled = false;
    QString m_matchString;
    bool m_matchCaseSensitive = false;
    bool m_matchHitsCountEnabled = false;
    bool m_matchSkipBinaryFile = false;
    TLangType m_langType = ltEnglish;
    TThreadPriority m_threadPriority = tpIdle;
    TChangeDirectoryEvent m_onChangeDirectory;
    TNotifyEvent m_onTerminate;
    TFileFoundEvent m_onFileFound;
    TDirectoryHook m_walkTestHook;

    TKelBreakApart m_splitter;
    TKelMatch m_match;
    FoundFileList m_found;
    qint64 m_executionTime = 0;
    QElapsedTimer m_threadTimer; ///< started by ThreadExecute, for ExecutionTime
    QString m_threadErrorMessage;
    /// Set by ThreadTerminate on the owner's thread, read by the walk on the worker and
    /// its content testers; it carries no other data, so relaxed ordering is enough.
    std::atomic<bool> m_terminateRequested{false};
    std::atomic<int> m_foundSoFar{0};
    std::unique_ptr<QThread> m_thread;
};

} // namespace quarrix
