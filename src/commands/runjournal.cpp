#include "commands/runjournal.h"

#include "commands/runstore.h"
#include "core/exception.h"
#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"

#include <QDateTime>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// A batch of entries ends after this many files or once the copies it made reach this
// size, whichever comes first, so a slow copy never runs far ahead of the work.
constexpr int kBatchFiles = 64;
constexpr qint64 kBatchBytes = 32 * 1024 * 1024;

// Run files sort by the time they were made; two runs of one process in the same
// millisecond get a number after it.
QString RunFileName(int attempt)
{
    QString name = RunStore::RunsFolder() + u'/' +
                   QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz"_s) + u'-' +
                   QString::number(::getpid());
    if (attempt > 0)
        name += u'-' + QString::number(attempt);
    return name + u".run"_s;
}

// Whether the job may change anything at the path: a replace rewrites a regular file
// (through a link), a delete removes whatever the name is. A path that is not there
// needs no entry: the job skips it.
bool NeedsEntry(const QString &path, RunAction action)
{
    if (action == RunAction::Replace) {
        const std::optional<platform::FileStatus> status = platform::StatusOf(path);
        return status && status->isRegularFile;
    }
    struct stat st
    {};
    return ::lstat(platform::EncodePath(path).constData(), &st) == 0 || errno != ENOENT;
}

bool IsRegularFileItself(const QString &path)
{
    struct stat st
    {};
    return ::lstat(platform::EncodePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

RunJournal::RunJournal(QString command, const QString &startFolders, QStringList options)
    : m_command(std::move(command)), m_options(std::move(options))
{
    for (const QString &folder : startFolders.split(u';', Qt::SkipEmptyParts))
        m_folders.append(QFileInfo(folder).absoluteFilePath());
}

RunJournal::~RunJournal()
{
    if (m_fd >= 0) {
        IgnoreResult(platform::FileCalls::Fsync(m_fd) == 0,
                     "a completion record lost leaves its file to be judged by its content");
        ::close(m_fd);
        if (!m_changedAny)
            ::unlink(platform::EncodePath(m_file).constData());
    }
    if (m_storeHold) {
        m_storeHold.reset();
        RunStore::Prune();
    }
}

bool RunJournal::Start(QString *error)
{
    if (!RunStore::MakeFolders(error))
        return false;
    m_storeHold.emplace(RunStore::HoldShared());
    for (int attempt = 0; m_fd < 0 && attempt < 100; ++attempt) {
        m_file = RunFileName(attempt);
        m_fd = platform::FileCalls::Open(platform::EncodePath(m_file).constData(),
                                         O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    // The run file's name lasts a crash from here on; its lines last one as each batch
    // of entries is flushed.
    if (m_fd < 0 || !Append(RunRecord::HeaderLines(m_command, m_folders, m_options)) ||
        !platform::SyncDirectory(RunStore::RunsFolder())) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return platform::FailOperation(error, u"write the run journal", m_file);
    }
    return true;
}

bool RunJournal::Append(const QByteArray &lines)
{
    return platform::FileCalls::WriteAll(m_fd, lines);
}

std::optional<RunEntry> RunJournal::EntryFor(const QString &path, const JournalPlan &plan,
                                             QString *error)
{
    RunEntry entry;
    entry.number = ++m_entries;
    entry.action = plan.action;
    entry.path = path;
    if (const std::optional<platform::FileStatus> status = platform::StatusOf(path))
        entry.permissions = status->permissions;
    switch (plan.action) {
    case RunAction::Trash:
        // The move into the trash is one rename: the file is either still here or there.
        entry.kept = KeptIn::Trash;
        return entry;
    case RunAction::Delete:
        // A file that cannot be read, or a link, is still deleted as before; it cannot be
        // undone.
        if (IsRegularFileItself(path))
            entry.before = RunStore::Keep(path, nullptr);
        entry.kept = entry.before ? KeptIn::Store : KeptIn::Nowhere;
        break;
    case RunAction::Replace:
        if (!plan.backupCopy.isEmpty()) {
            entry.before = RunStore::DigestOf(path, error);
            entry.kept = KeptIn::Backup;
            entry.keptAt = plan.backupCopy;
        } else {
            // Kept by the job once the text is known to change (CopyToKeep): most
            // rewrites give the file a new file, and the old one then needs no copy.
            entry.before = RunStore::DigestOf(path, error);
            entry.kept = KeptIn::Store;
        }
        if (!entry.before)
            return std::nullopt;
        break;
    }
    if (entry.kept == KeptIn::Store)
        entry.keptAt = RunStore::StorePath(entry.before->sha256);
    return entry;
}

bool RunJournal::Prepare(const QStringList &paths, const Planner &plan, QString *error)
{
    if (paths.isEmpty() || m_pending.contains(paths.first()))
        return true;
    if (m_fd < 0 && !Start(error))
        return false;
    QByteArray lines;
    qint64 kept = 0;
    bool copiesMade = false;
    bool firstReady = false;
    for (qsizetype i = 0; i < paths.size() && i < kBatchFiles && kept < kBatchBytes; ++i) {
        const QString &path = paths[i];
        const std::optional<JournalPlan> planned = plan(path);
        if (!planned || m_pending.contains(path) || !NeedsEntry(path, planned->action)) {
            firstReady = firstReady || i == 0;
            continue;
        }
        // A later file whose entry cannot be made is tried again, and fails, in its turn.
        std::optional<RunEntry> entry = EntryFor(path, *planned, i == 0 ? error : nullptr);
        if (!entry)
            continue;
        firstReady = firstReady || i == 0;
        kept += entry->before ? entry->before->size : 0;
        // A replace's store copy is made by the job itself (CopyToKeep).
        copiesMade =
            copiesMade || (entry->kept == KeptIn::Store && entry->action != RunAction::Replace);
        lines += RunRecord::EntryLine(*entry);
        m_pending.insert(path, *entry);
    }
    // Copies written into the store need their whole file system flushed; entries alone
    // only the run file, which costs far less while other files are being written.
    const auto flushed = [this, copiesMade] {
        return copiesMade ? RunStore::FlushAll(m_fd) : platform::FileCalls::Fsync(m_fd) == 0;
    };
    if (!Append(lines) || !flushed()) {
        for (const QString &path : paths.first(std::min<qsizetype>(paths.size(), kBatchFiles)))
            m_pending.remove(path);
        return platform::FailOperation(error, u"write the run journal", m_file);
    }
    return firstReady;
}

QString RunJournal::CopyToKeep(const QString &path) const
{
    const auto found = m_pending.constFind(path);
    const bool keptByJob = found != m_pending.cend() && found->action == RunAction::Replace &&
                           found->kept == KeptIn::Store;
    return keptByJob ? found->keptAt : QString();
}

void RunJournal::Finish(const QString &path, bool done, bool unchanged, const QString &trashedAs)
{
    const auto found = m_pending.constFind(path);
    if (found == m_pending.cend())
        return;
    const RunEntry entry = *found;
    m_pending.erase(found);
    if (unchanged) {
        IgnoreResult(Append(RunRecord::SkippedLine(entry.number)),
                     "a file left as it was is judged by its content at undo");
        return;
    }
    m_changedAny = true;
    if (!done)
        return;
    platform::FileCalls::KillPoint("run-file-done");
    const std::optional<ContentDigest> after =
        entry.action == RunAction::Replace ? RunStore::DigestOf(path) : std::nullopt;
    IgnoreResult(Append(RunRecord::DoneLine(entry.number, after, trashedAs)),
                 "a file without its completion record is judged by its content at undo");
}

} // namespace quarrix
