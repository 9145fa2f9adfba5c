#include "search/filewalk.h"

#include "core/pathhelpers.h"
#include "platform/filemask.h"

#include <QDir>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

using platform::DirEntry;
using platform::DirListing;
using platform::EntryKind;

namespace {

// An entry is left out when it carries the hidden, system or directory bit and the
// attribute word lacks that bit; the other bits of the word select nothing.
bool IsSelected(quint32 attributes, quint32 word)
{
    constexpr quint32 kFilteringBits =
        platform::kAttrHidden | platform::kAttrSystem | platform::kAttrDirectory;
    return (attributes & kFilteringBits & ~word) == 0;
}

// The decimal text of a hit count; the common "0" is one shared string.
QString HitsText(int hitsCount)
{
    static const QString zero = u"0"_s;
    return hitsCount == 0 ? zero : QString::number(hitsCount);
}

} // namespace

FileWalk::FileWalk(FileWalkSettings settings, const std::atomic<bool> &stopRequested)
    : m_settings(std::move(settings)), m_stopRequested(stopRequested)
{}

void FileWalk::Run(FoundFileList &out)
{
    if (m_settings.masks.isEmpty())
        return; // the walk is made once per mask: without masks no directory is entered
    if (m_settings.matcher)
        m_tester.emplace(*m_settings.matcher, m_stopRequested, m_settings.foundSoFar);
    try {
        WalkAll(out);
    } catch (...) {
        // The files that joined the list stay; the tests still queued are dropped.
        m_tester.reset();
        CollectUnsearched(out);
        throw;
    }
    CollectUnsearched(out);
}

void FileWalk::WalkAll(FoundFileList &out)
{
    m_finds.reserve(size_t(m_settings.startDirs.size()));
    for (const QString &startDir : m_settings.startDirs) {
        m_finds.push_back({std::vector<std::vector<ContentTestJob *>>(m_settings.masks.size())});
        StartDirFinds &finds = m_finds.back();
        WalkStartDir(startDir, finds, out);
        if (finds.interrupted)
            break;
        finds.walked = true;
        EmitReady(out, false);
    }
    if (m_settings.sink)
        EmitReady(out, true); // each file goes out as soon as its test has ended
    if (m_sinkStopped)
        m_tester.reset(); // nothing after the file the sink stopped at is wanted
    else if (m_tester)
        m_tester->Finish();
    EmitReady(out, false);
}

QString FileWalk::ReportedPath(const QString &startDir)
{
    return QDir::cleanPath(QDir(startDir).absolutePath());
}

void FileWalk::WalkStartDir(const QString &startDir, StartDirFinds &finds, FoundFileList &out)
{
    if (StopRequested()) {
        finds.interrupted = true;
        return;
    }
    const std::optional<DirListing> listing = platform::ListDirectory(startDir);
    if (!listing)
        return;
    m_walkPath.assign(1, listing->id);
    WalkDirectory(ReportedPath(startDir), *listing, finds, out);
}

void FileWalk::WalkDirectory(const QString &path, const DirListing &listing, StartDirFinds &finds,
                             FoundFileList &out)
{
    if (m_settings.onChangeDirectory)
        m_settings.onChangeDirectory(path);
    const QString prefix = PathHelpers::IncludeTrailingPathDelimiter(path);
    TakeFiles(prefix, listing, finds);
    EmitReady(out, false);
    if (m_settings.recursive && !finds.interrupted)
        EnterSubdirectories(prefix, listing, finds, out);
}

void FileWalk::TakeFiles(const QString &prefix, const DirListing &listing, StartDirFinds &finds)
{
    for (const DirEntry &entry : listing.entries) {
        if (StopRequested()) {
            finds.interrupted = true;
            return;
        }
        if (!IsSelected(entry.attributes, m_settings.fileTypeWord))
            continue;
        ContentTestJob *job = nullptr;
        for (qsizetype m = 0; m < m_settings.masks.size(); ++m) {
            if (!platform::FileMask::Matches(m_settings.masks[m], entry.name))
                continue;
            if (!job)
                job = JobFor(prefix + entry.name, entry);
            finds.perMask[size_t(m)].push_back(job);
        }
    }
}

void FileWalk::EnterSubdirectories(const QString &prefix, const DirListing &listing,
                                   StartDirFinds &finds, FoundFileList &out)
{
    const quint32 word = m_settings.dirTypeWord | platform::kAttrDirectory;
    for (const DirEntry &entry : listing.entries) {
        if (entry.kind != EntryKind::Directory || !IsSelected(entry.attributes, word))
            continue;
        if (StopRequested()) {
            finds.interrupted = true;
            return;
        }
        const QString path = prefix + entry.name;
        const std::optional<DirListing> sub = platform::ListDirectory(path);
        // A directory that cannot be listed is skipped; one already on the walk path
        // (reached again through a link) would make the walk endless.
        if (!sub || IsOnWalkPath(sub->id))
            continue;
        m_walkPath.push_back(sub->id);
        WalkDirectory(path, *sub, finds, out);
        m_walkPath.pop_back();
        if (finds.interrupted)
            return;
    }
}

// The job of a found entry. Without a content search every entry is found as it is; with
// one, only regular files are tested (devices, pipes and sockets are never opened, and
// directories have no text).
ContentTestJob *FileWalk::JobFor(const QString &path, const DirEntry &entry)
{
    const EntryKind kind = entry.kind;
    if (m_tester && kind == EntryKind::RegularFile && m_settings.startDirs.size() > 1) {
        if (ContentTestJob *known = m_jobsByPath.value(path))
            return known;
    }
    ContentTestJob &job = m_jobs.emplace_back();
    job.path = path;
    if (!m_tester) {
        job.Complete(ContentTestJob::Outcome::Matched);
        if (m_settings.foundSoFar)
            m_settings.foundSoFar->fetch_add(1, std::memory_order_relaxed);
    } else if (kind != EntryKind::RegularFile) {
        job.skipCause = SkipCause::NotRegularFile;
        job.Complete(ContentTestJob::Outcome::NotMatched);
    } else {
        if (m_settings.startDirs.size() > 1)
            m_jobsByPath.insert(path, &job);
        if (!entry.isLink)
            job.origin = FileScanner::PathOrigin::ListedPlainFile;
        m_tester->Submit(&job);
    }
    return &job;
}

bool FileWalk::IsOnWalkPath(const platform::DirectoryId &id) const
{
    return std::find(m_walkPath.begin(), m_walkPath.end(), id) != m_walkPath.end();
}

bool FileWalk::StopRequested() const
{
    return m_sinkStopped || m_stopRequested.load(std::memory_order_relaxed);
}

void FileWalk::CollectUnsearched(FoundFileList &out) const
{
    for (const ContentTestJob &job : m_jobs) {
        if (job.outcome == ContentTestJob::Outcome::Unreadable)
            ++out.unreadableFilesCount;
        if (job.skipCause != SkipCause::None)
            out.skippedFiles.push_back(
                {job.path, SkippedFile::ReasonText(job.skipCause, job.errorCode)});
    }
}

// The list order is every start directory's lists, each mask's list in turn. A list
// may still grow while its start directory is walked; after an interruption only the
// first mask's list of the interrupted start directory still forms a prefix of the full
// result.
void FileWalk::EmitReady(FoundFileList &out, bool waitForTests)
{
    while (!m_emitEnded && m_emitted.startDir < m_finds.size()) {
        const StartDirFinds &finds = m_finds[m_emitted.startDir];
        const std::vector<ContentTestJob *> &jobs = finds.perMask[m_emitted.mask];
        if (m_emitted.job < jobs.size()) {
            const ContentTestJob &job = *jobs[m_emitted.job];
            if (!job.IsDone() && !(waitForTests && m_tester && m_tester->WaitFor(job))) {
                // Without waiting the file's turn comes back later; after waiting, only a
                // stop leaves a test undone, and nothing after it may be listed.
                m_emitEnded = waitForTests;
                return;
            }
            ++m_emitted.job;
            if (job.outcome == ContentTestJob::Outcome::Matched && !Emit(job, out))
                m_emitEnded = true;
            continue;
        }
        if (finds.interrupted) {
            m_emitEnded = true;
            return;
        }
        if (!finds.walked)
            return;
        m_emitted.job = 0;
        if (++m_emitted.mask == finds.perMask.size()) {
            m_emitted.mask = 0;
            ++m_emitted.startDir;
        }
    }
}

bool FileWalk::Emit(const ContentTestJob &job, FoundFileList &out)
{
    const qsizetype kept = out.filesFound.size();
    try {
        out.filesFound.append(job.path);
        out.matchHitsCountList.append(HitsText(job.hitsCount));
        out.statusesSeen.push_back(job.status);
    } catch (const std::bad_alloc &) {
        // The lists keep one length: what this file added goes again.
        out.filesFound.resize(kept);
        out.matchHitsCountList.resize(kept);
        out.statusesSeen.resize(size_t(kept));
        throw;
    }
    out.matchHitsCount += job.hitsCount;
    if (!m_settings.sink || m_settings.sink({out.filesFound.back(), out.matchHitsCountList.back(),
                                             job.hitsCount, out.statusesSeen.back()}))
        return true;
    m_sinkStopped = true;
    return false;
}

} // namespace quarrix
