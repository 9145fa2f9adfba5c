#include "commands/replacepreviews.h"

#include <QScopeGuard>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace quarrix {

namespace {

/// One file's preview and what was made of it, or the exception that making them threw.
struct WorkedPreview
{
    ReplacePreview preview;
    QByteArray rendered;
    std::exception_ptr failure;
};

/// The previews between the workers and the caller: a ring of slots, one per file that
/// may be worked out ahead of the one handed over. Every member is guarded by `mutex`.
struct PreviewRing
{
    PreviewRing(qsizetype files, qsizetype ahead) : count(files), ready(std::size_t(ahead)) {}

    std::optional<WorkedPreview> &Slot(qsizetype index)
    {
        return ready[std::size_t(index) % ready.size()];
    }

    const qsizetype count;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<WorkedPreview>> ready;
    qsizetype next = 0;   ///< the next file a worker takes
    qsizetype handed = 0; ///< files handed over to the sink
    bool stopped = false;
};

WorkedPreview Work(const QString &path, const QString &search, const QString &replace,
                   bool caseSensitive, qsizetype index, const ReplacePreviews::Render &render)
{
    WorkedPreview worked;
    try {
        worked.preview = TextReplace::PreviewInFile(path, search, replace, caseSensitive);
        if (render)
            worked.rendered = render(index, worked.preview);
    } catch (...) {
        worked.failure = std::current_exception(); // passed on by the caller's thread
    }
    return worked;
}

// Takes files in turn while they are few enough ahead of the one handed over.
void WorkOn(PreviewRing &ring, const QStringList &paths, const QString &search,
            const QString &replace, bool caseSensitive, const ReplacePreviews::Render &render)
{
    for (;;) {
        qsizetype index = 0;
        {
            std::unique_lock lock(ring.mutex);
            ring.changed.wait(lock, [&ring] {
                return ring.stopped || ring.next >= ring.count ||
                       ring.next < ring.handed + qsizetype(ring.ready.size());
            });
            if (ring.stopped || ring.next >= ring.count)
                return;
            index = ring.next++;
        }
        WorkedPreview worked = Work(paths[index], search, replace, caseSensitive, index, render);
        {
            std::lock_guard lock(ring.mutex);
            ring.Slot(index) = std::move(worked);
        }
        ring.changed.notify_all();
    }
}

} // namespace

void ReplacePreviews::Run(const QStringList &paths, const QString &search, const QString &replace,
                          bool caseSensitive, const Render &render, const Sink &sink)
{
    if (paths.isEmpty())
        return;
    const auto workers =
        std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, paths.size());
    PreviewRing ring(paths.size(), 4 * workers);
    std::vector<std::thread> threads;
    // Whatever ends the run (the sink's answer, or an exception), the workers are told
    // and waited for before the ring goes.
    const auto join = qScopeGuard([&ring, &threads] {
        {
            std::lock_guard lock(ring.mutex);
            ring.stopped = true;
        }
        ring.changed.notify_all();
        for (std::thread &thread : threads)
            thread.join();
    });
    for (qsizetype t = 0; t < workers; ++t)
        threads.emplace_back(WorkOn, std::ref(ring), std::cref(paths), std::cref(search),
                             std::cref(replace), caseSensitive, std::cref(render));
    for (qsizetype index = 0; index < paths.size(); ++index) {
        WorkedPreview worked;
        {
            std::unique_lock lock(ring.mutex);
            ring.changed.wait(lock, [&ring, index] { return ring.Slot(index).has_value(); });
            worked = std::move(*ring.Slot(index));
            ring.Slot(index).reset();
            ring.handed = index + 1;
        }
        ring.changed.notify_all();
        if (worked.failure)
            std::rethrow_exception(worked.failure);
        if (!sink(index, worked.preview, worked.rendered))
            return;
    }
}

} // namespace quarrix
