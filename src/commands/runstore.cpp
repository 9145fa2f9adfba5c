/*
 * Keeps the runs folder: the *.run journals and a store of old file contents, each named by its
 * SHA-256 hex. Keep streams a regular file through the hash into a temporary store file, then
 * renames it to its hash name. KeepAt and Detach cover rewrites in which the store path may become
 * a further name of the file. Runs reads every journal in reverse name order. Prune takes the lock
 * file exclusively only when it is free, marks the runs beyond the count or size limit pruned,
 * deletes the store files no unpruned run names, and removes the journals past the listed limit.
 */
#include "commands/runstore.h"

#include "core/exception.h"
#include "core/sha256.h"
#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/filedescriptor.h"
#include "platform/filetransfer.h"
#include "platform/filejournal.h"
#include "platform/filelock.h"
#include "platform/fileops.h"
#include "platform/regularfilereader.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <fcntl.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

constexpr qsizetype kChunk = 256 * 1024;
// Prune deletes the journals after the first 100 that Runs returns.
constexpr size_t kListedRuns = 100;

QString StoreFolder()
{
    return RunStore::RunsFolder() + u"/store"_s;
}

bool FailRead(QString *error, const QString &path, const platform::RegularFileReader &in)
{
    // With no error number recorded, the open got through but the path was no regular file.
    if (error)
        *error = u"read "_s + path + u": "_s +
                 (in.Error() != 0 ? platform::ErrorText(in.Error()) : u"not a regular file"_s);
    return false;
}

// Opens a regular file; anything else (a FIFO would wait for a writer) is never opened.
bool OpenRegular(platform::RegularFileReader &in, const QString &path, QString *error)
{
    // On failure FailRead fills the error and the result is false.
    return in.Open(path) == platform::RegularFileReader::OpenResult::Opened ||
           FailRead(error, path, in);
}

// Reads the whole of `in`, hashing it and handing each chunk to `sink` (which may be
// empty); nothing when reading or the sink fails.
std::optional<ContentDigest> HashStream(platform::RegularFileReader &in,
                                        const std::function<bool(QByteArrayView)> &sink)
{
    // The size counts the bytes actually read, not what a stat reported; a negative read or a
    // failing sink aborts with no digest.
    Sha256 hash;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        const qint64 got = in.Read(buffer.data(), buffer.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        const QByteArrayView chunk(buffer.constData(), got);
        hash.AddData(chunk);
        size += got;
        if (sink && !sink(chunk))
            return std::nullopt;
    }
    return ContentDigest{hash.HexResult(), size};
}

qint64 SizeOf(const QString &path)
{
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    // A store copy that is gone counts as 0 bytes.
    return status ? status->size : 0;
}

QString LockFile()
{
    return RunStore::RunsFolder() + u"/.lock"_s;
}

// Marks the runs from `first` on pruned, oldest last in `runs` (newest first).
void MarkPrunedFrom(std::vector<RunRecord> &runs, size_t first)
{
    for (size_t i = first; i < runs.size(); ++i) {
        // A run pruned already gets no second mark line.
        if (!runs[i].pruned)
            IgnoreResult(RunStore::AppendMark(runs[i], RunRecord::PrunedLine(), nullptr),
                         "a run that cannot be marked keeps its copies until the next prune");
        runs[i].pruned = true;
    }
}

// The first run (newest first) whose store copies would go beyond `maxBytes`, counting
// each copy once.
size_t FirstRunBeyond(const std::vector<RunRecord> &runs, size_t limit, qint64 maxBytes)
{
    // Worked case with maxBytes 100: run 0 brings 150 bytes and stays because i is 0; run 1 adds
    // 10, the total of 160 passes 100 at i 1, so runs from index 1 on are pruned. A copy shared by
    // runs is counted once, by its keptAt path.
    QSet<QString> counted;
    qint64 total = 0;
    for (size_t i = 0; i < std::min(limit, runs.size()); ++i) {
        for (const RunEntry &entry : runs[i].entries) {
            if (entry.kept != KeptIn::Store || counted.contains(entry.keptAt))
                continue;
            counted.insert(entry.keptAt);
            total += SizeOf(entry.keptAt);
        }
        // The newest run is kept whatever its size: it is the one most likely undone.
        if (total > maxBytes && i > 0)
            return i;
    }
    // Nothing went over the size, so only the count limit applies: every run from index maxRuns on
    // is pruned.
    return std::min(limit, runs.size());
}

void RemoveUnneededCopies(const std::vector<RunRecord> &runs)
{
    QSet<QString> needed;
    for (const RunRecord &run : runs) {
        for (const RunEntry &entry : run.entries) {
            // Only runs not pruned keep their copies; marked runs were set pruned in memory just
            // before.
            if (!run.pruned && entry.kept == KeptIn::Store)
                needed.insert(entry.keptAt);
        }
    }
    const QDir store(StoreFolder());
    // Hidden files are listed too, so leftover ".new-" temporaries, which no entry names, are
    // removed as well.
    for (const QString &name : store.entryList(QDir::Files | QDir::Hidden)) {
        const QString path = store.filePath(name);
        if (!needed.contains(path))
            platform::FileCalls::Unlink(platform::EncodePath(path).constData());
    }
}

} // namespace

QString RunStore::RunsFolder()
{
    return platform::FileJournal::StateFolder() + u"/runs"_s;
}

QString RunStore::StorePath(const QByteArray &sha256)
{
    // The hex hash is used as the file name as it is.
    return StoreFolder() + u'/' + QString::fromLatin1(sha256);
}

bool RunStore::MakeFolders(QString *error)
{
    // The runs folder comes first, since the store folder lies inside it.
    for (const QString &folder : {RunsFolder(), StoreFolder()}) {
        if (!platform::MakePrivateFolder(folder))
            return platform::FailOperation(error, u"create the folder", folder);
    }
    return true;
}

std::optional<ContentDigest> RunStore::DigestOf(const QString &path, QString *error)
{
    platform::RegularFileReader in;
    if (!OpenRegular(in, path, error))
        return std::nullopt;
    std::optional<ContentDigest> digest = HashStream(in, {});
    if (!digest)
        FailRead(error, path, in);
    return digest;
}

std::optional<ContentDigest> RunStore::Keep(const QString &path, QString *error)
{
    platform::RegularFileReader in;
    if (!OpenRegular(in, path, error))
        return std::nullopt;
    // A random base-36 name; with O_EXCL a clash fails instead of overwriting another file.
    const QString temporary =
        StoreFolder() + u"/.new-"_s + QString::number(QRandomGenerator::global()->generate64(), 36);
    const QByteArray temporaryName = platform::EncodePath(temporary);
    const platform::FileDescriptor out(platform::FileCalls::Open(
        temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    std::optional<ContentDigest> digest;
    if (out.Get() >= 0)
        digest = HashStream(in, [&out](QByteArrayView chunk) {
            return platform::FileCalls::WriteAll(out.Get(), chunk);
        });
    // A copy of the same content kept earlier is as good as this one.
    if (!digest || platform::FileCalls::Rename(
                       temporaryName.constData(),
                       platform::EncodePath(StorePath(digest->sha256)).constData()) != 0) {
        // On a failed open, copy or rename the error names the temporary, and the unlink only
        // clears a partial temporary.
        platform::FailOperation(error, u"keep a copy of "_s + path + u" in"_s, temporary);
        platform::FileCalls::Unlink(temporaryName.constData());
        return std::nullopt;
    }
    return digest;
}

bool RunStore::KeepAt(const QString &path, const QString &copy, QString *error)
{
    // A copy already present whose content hashes to its own name is that content, so nothing is
    // written; a missing or unreadable copy falls through.
    const std::optional<ContentDigest> held = DigestOf(copy);
    if (held && StorePath(held->sha256) == copy)
        return true;
    // The folder flush may wait, since FlushAll later flushes the whole file system in one step.
    return platform::KeepOldContent(path, copy, error, platform::NewFile::FolderFlush::MayDefer);
}

void RunStore::Detach(const QString &path, const QString &copy)
{
    const std::optional<platform::FileStatus> file = platform::StatusOf(path);
    const std::optional<platform::FileStatus> kept = platform::StatusOf(copy);
    // Same device and inode means the copy is a further name of the file itself; Keep then renames
    // a fresh copy onto the hash name, replacing that shared name when the content still hashes
    // the same.
    if (file && kept && file->deviceId == kept->deviceId && file->inode == kept->inode)
        IgnoreResult(Keep(path, nullptr).has_value(),
                     "a copy that stays a further name is checked against its hash at undo");
}

bool RunStore::FlushAll(int runFile)
{
    // syncfs flushes the whole file system holding the run file, not only that one file.
    return platform::FileCalls::Syncfs(runFile) == 0;
}

std::vector<RunRecord> RunStore::Runs()
{
    std::vector<RunRecord> runs;
    const QDir folder(RunsFolder());
    // Sorted by name descending; a file Read rejects is left out of the list.
    const QStringList names =
        folder.entryList({u"*.run"_s}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString &name : names) {
        if (std::optional<RunRecord> run = RunRecord::Read(folder.filePath(name)))
            runs.push_back(std::move(*run));
    }
    return runs;
}

bool RunStore::AppendMark(const RunRecord &run, const QByteArray &line, QString *error)
{
    const platform::FileDescriptor out(platform::FileCalls::Open(
        platform::EncodePath(run.file).constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (out.Get() < 0 || !platform::FileCalls::WriteAll(out.Get(), line) ||
        platform::FileCalls::Fsync(out.Get()) != 0)
        return platform::FailOperation(error, u"write", run.file);
    return true;
}

platform::FileLock RunStore::HoldShared()
{
    return platform::FileLock::Shared(LockFile());
}

void RunStore::Prune(int maxRuns, qint64 maxBytes)
{
    const platform::FileLock lock = platform::FileLock::ExclusiveIfFree(LockFile());
    // The lock is busy, so this prune does nothing and the next one tries again.
    if (!lock.Held())
        return;
    std::vector<RunRecord> runs = Runs();
    MarkPrunedFrom(runs, FirstRunBeyond(runs, size_t(maxRuns), maxBytes));
    RemoveUnneededCopies(runs);
    // A pruned run stays listed for a while, saying so; the oldest go in the end.
    for (size_t i = kListedRuns; i < runs.size(); ++i)
        platform::FileCalls::Unlink(platform::EncodePath(runs[i].file).constData());
}

} // namespace quarrix
