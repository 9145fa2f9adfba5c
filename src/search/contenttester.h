#pragma once

#include "search/kelmatch.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace quarrix {

/// One file found by the walk and what its content test gave. The fields are written
/// by one thread (the walk, or the tester's worker that takes the job) before it marks
/// the job done; other threads read them only once IsDone() is true.
struct ContentTestJob
{
    enum class Outcome : quint8
    {
        Pending,
        Matched,
        NotMatched,
        Unreadable
    };

    QString path;
    FileScanner::PathOrigin origin = FileScanner::PathOrigin::Unknown;
    Outcome outcome = Outcome::Pending;
    int hitsCount = 0;
    /// The status of a tested file, taken when it was opened.
    std::optional<platform::FileStatus> status;
    /// Why its content was not searched (SkipCause::None when it was).
    SkipCause skipCause = SkipCause::None;
    int errorCode = 0; ///< the system's error code behind an unreadable or vanished file

    /// Sets the outcome and marks the job done: its fields are final.
    void Complete(Outcome result)
    {
        outcome = result;
        m_done.store(true); // sequentially consistent: ContentTester::WaitFor relies on it
    }
    bool IsDone() const { return m_done.load(); }

private:
    std::atomic<bool> m_done{false};
};

/// Tests file contents with the matcher on a pool of threads (as many as the hardware
/// runs at once, at least two), taking the files in the order they were submitted.
/// A job is written by the one worker that takes it and may be read once it is done
/// (ContentTestJob::IsDone, WaitFor), or after Finish() or the destructor.
class ContentTester
{
public:
    /// `matchedSoFar`, when given, counts the files found to match as they are.
    ContentTester(const TKelMatch &matcher, const std::atomic<bool> &stopRequested,
                  std::atomic<int> *matchedSoFar = nullptr);
    /// Drops the jobs not yet taken and waits for the workers (used when a walk fails).
    ~ContentTester();
    ContentTester(const ContentTester &) = delete;
    ContentTester &operator=(const ContentTester &) = delete;

    /// Queues a job; the job must stay at its address until Finish() returns.
    void Submit(ContentTestJob *job);
    /// Waits until every submitted job is done, or until a stop request leaves the rest
    /// `Pending`.
    void Finish();
    /// Waits until the submitted job is done (true), or until a stop request leaves it
    /// `Pending` (false; the workers have then ended).
    bool WaitFor(const ContentTestJob &job);

private:
    void WorkLoop();
    ContentTestJob *NextJob();
    void Test(ContentTestJob &job);
    void CloseAndJoin(bool dropQueued);

    const TKelMatch &m_matcher;
    const std::atomic<bool> &m_stopRequested;
    std::atomic<int> *m_matchedSoFar;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_jobDone;    ///< signalled as a job is done while WaitFor waits
    std::atomic<int> m_waiters{0};        ///< calls of WaitFor waiting
    std::deque<ContentTestJob *> m_queue; ///< guarded by m_mutex
    bool m_closed = false;                ///< guarded by m_mutex: no more jobs will come
    std::vector<std::thread> m_workers;
};

} // namespace quarrix
