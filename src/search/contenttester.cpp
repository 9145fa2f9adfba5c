#include "search/contenttester.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

namespace quarrix {

ContentTester::ContentTester(const TKelMatch &matcher, const std::atomic<bool> &stopRequested,
                             std::atomic<int> *matchedSoFar)
    : m_matcher(matcher), m_stopRequested(stopRequested), m_matchedSoFar(matchedSoFar)
{
    const unsigned count = std::max(2u, std::thread::hardware_concurrency());
    m_workers.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        m_workers.emplace_back([this] { WorkLoop(); });
}

ContentTester::~ContentTester()
{
    CloseAndJoin(true);
}

void ContentTester::Submit(ContentTestJob *job)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(job);
    }
    m_wake.notify_one();
}

void ContentTester::Finish()
{
    CloseAndJoin(false);
}

bool ContentTester::WaitFor(const ContentTestJob &job)
{
    // A stop request is a flag without a signal of its own, so the wait looks at it
    // now and then; each done job wakes the wait at once.
    constexpr std::chrono::milliseconds kStopPollInterval{20};
    {
        std::unique_lock lock(m_mutex);
        ++m_waiters;
        while (!job.IsDone() && !m_stopRequested.load(std::memory_order_relaxed))
            m_jobDone.wait_for(lock, kStopPollInterval);
        --m_waiters;
    }
    if (job.IsDone())
        return true;
    CloseAndJoin(false); // after a stop the workers end with the file in hand
    return job.IsDone();
}

void ContentTester::CloseAndJoin(bool dropQueued)
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        if (dropQueued)
            m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &worker : m_workers) {
        if (worker.joinable())
            worker.join();
    }
}

// The next job, or nothing once the queue is closed and empty or a stop was requested.
// A stop request is seen before each file, so a worker ends after the file in hand.
ContentTestJob *ContentTester::NextJob()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return !m_queue.empty() || m_closed || m_stopRequested; });
    if (m_stopRequested || m_queue.empty())
        return nullptr;
    ContentTestJob *job = m_queue.front();
    m_queue.pop_front();
    return job;
}

void ContentTester::WorkLoop()
{
    while (ContentTestJob *job = NextJob())
        Test(*job);
}

void ContentTester::Test(ContentTestJob &job)
{
    ContentTestJob::Outcome outcome = ContentTestJob::Outcome::Unreadable;
    try {
        TKelMatchFileResult result = m_matcher.MatchFile(job.path, job.origin);
        if (!result.readFailed)
            outcome = result.matched ? ContentTestJob::Outcome::Matched
                                     : ContentTestJob::Outcome::NotMatched;
        job.hitsCount = result.hitsCount;
        if (result.matched && m_matchedSoFar)
            m_matchedSoFar->fetch_add(1, std::memory_order_relaxed);
        job.status = std::move(result.status);
        job.skipCause = result.skipCause;
        job.errorCode = result.errorCode;
    } catch (const std::bad_alloc &) {
        // A file whose test ran out of memory could not be examined: it is counted with
        // the unreadable files instead of ending the run.
        outcome = ContentTestJob::Outcome::Unreadable;
        job.skipCause = SkipCause::Unreadable;
        job.errorCode = ENOMEM;
    } catch (const std::exception &) {
        outcome = ContentTestJob::Outcome::Unreadable; // as above, for any other failure
        job.skipCause = SkipCause::Unreadable;
    }
    job.Complete(outcome);
    // Most jobs are done with nobody waiting for them; a wait that began meanwhile sees
    // the job done, as both sides go through sequentially consistent operations.
    if (m_waiters.load() > 0) {
        // Passing through the lock orders this after a waiter's last look at the job.
        m_mutex.lock();
        m_mutex.unlock();
        m_jobDone.notify_all();
    }
}

} // namespace quarrix
