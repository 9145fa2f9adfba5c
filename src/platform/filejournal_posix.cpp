/*
 * Keeps each journal record as one file named <boot>-<pid>-<start time>-<sequence>.<state>. Its
 * content is NUL-separated fields after a magic word: the path, the copy, and the copy rule. Begin
 * writes a record with O_EXCL. Advance changes the state by renaming the file. The destructor,
 * Discard or PutBack remove it. Leftovers claims the records of dead processes by renaming them
 * under this process's own identity, and PutBack or Discard then finish them.
 */
#include "platform/filejournal.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/inplacewriter.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

constexpr char kMagic[] = "quarrix-journal-1";

QByteArray FirstLineOf(const char *file)
{
    QFile in(QString::fromLatin1(file));
    // A file that cannot be opened gives an empty line rather than an error.
    return in.open(QIODevice::ReadOnly) ? in.readLine().trimmed() : QByteArray();
}

// The 22nd field of /proc/PID/stat: the start time, which tells a process apart from a
// later one that got the same id. The name field before it may hold spaces and ')'.
QByteArray StartTimeOf(const QByteArray &pid)
{
    QFile in(QString::fromLatin1("/proc/" + pid + "/stat"));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = in.readAll();
    // The fields after the last ')' start at field 3, the process state, so field 22 is index 19.
    // Searching from the last ')' keeps a name such as "a) b" from shifting the count.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields[19] : QByteArray();
}

// Boot, process id and start time: what a record's name begins with. Worked out again
// in a forked child, which is another process.
QByteArray OwnIdentity()
{
    static std::mutex mutex;
    static pid_t known = 0;
    static QByteArray identity;
    const std::lock_guard lock(mutex);
    // The identity is worked out again when the process id changes, as in a forked child. Until
    // then, the cached value is returned.
    if (known != ::getpid()) {
        known = ::getpid();
        const QByteArray pid = QByteArray::number(known);
        // Keeps the first 8 characters of the boot id. If /proc cannot be read, the missing parts
        // are left empty.
        identity = FirstLineOf("/proc/sys/kernel/random/boot_id").left(8) + '-' + pid + '-' +
                   StartTimeOf(pid);
    }
    return identity;
}

bool IsRunning(const QByteArray &identity)
{
    const QList<QByteArray> parts = identity.split('-');
    if (parts.size() != 3)
        return false;
    const QByteArray own = OwnIdentity();
    // A process counts as running only on the same boot, with that pid's current start time equal
    // to the recorded one and not empty. A record from an earlier boot is therefore always treated
    // as left over.
    return parts[0] == own.left(own.indexOf('-')) && StartTimeOf(parts[1]) == parts[2] &&
           !parts[2].isEmpty();
}

QByteArray StateName(FileJournal::State state)
{
    switch (state) {
    case FileJournal::State::Rewriting:
        return "rewriting";
    case FileJournal::State::MovedAside:
        return "movedaside";
    case FileJournal::State::Preparing:
        break;
    }
    return "preparing";
}

std::optional<FileJournal::State> StateFromName(const QByteArray &name)
{
    for (const FileJournal::State state :
         {FileJournal::State::Preparing, FileJournal::State::Rewriting,
          FileJournal::State::MovedAside}) {
        if (StateName(state) == name)
            return state;
    }
    return std::nullopt;
}

QByteArray JournalFolder()
{
    return EncodePath(FileJournal::StateFolder()) + "/journal";
}

// A new record name of this process, without its state suffix.
QByteArray NewRecordBase()
{
    static std::atomic<quint64> sequence{0};
    // Gives, for example, "<journal>/<boot>-4242-98765-7". The per-process counter keeps two
    // records of one process apart.
    return JournalFolder() + '/' + OwnIdentity() + '-' + QByteArray::number(++sequence);
}

QByteArray RecordFile(const QByteArray &base, FileJournal::State state)
{
    return base + '.' + StateName(state);
}

QByteArray BaseOf(const QByteArray &recordFile)
{
    return recordFile.left(recordFile.lastIndexOf('.'));
}

// Paths may hold any byte but NUL, so NULs part the fields.
QByteArray Encode(const FileJournal::Record &record)
{
    const char *const copyRule =
        record.keepCopy ? "keep" : (record.copyReservesPath ? "reserves" : "");
    // The trailing NUL makes split give exactly 5 fields, the last one empty, which Decode
    // requires. When both flags are set, "keep" wins over "reserves".
    return QByteArray(kMagic) + '\0' + EncodePath(record.path) + '\0' + EncodePath(record.copy) +
           '\0' + copyRule + '\0';
}

std::optional<FileJournal::Record> Decode(const QByteArray &bytes, FileJournal::State state)
{
    const QList<QByteArray> fields = bytes.split('\0');
    if (fields.size() != 5 || fields[0] != kMagic || fields[1].isEmpty() || fields[2].isEmpty())
        return std::nullopt;
    // The state is not stored in the content; it comes from the file name.
    return FileJournal::Record{AnsiDecode(fields[1]), AnsiDecode(fields[2]), fields[3] == "keep",
                               state, fields[3] == "reserves"};
}

bool WriteRecord(const QByteArray &file, const QByteArray &bytes, bool durable)
{
    // O_EXCL means an existing record is never overwritten, and mode 0600 keeps it readable by its
    // owner only.
    const int fd = FileCalls::Open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure like an error does.
    bool ok = FileCalls::Write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() &&
              (!durable || FileCalls::Fsync(fd) == 0);
    // Close is evaluated first, so the descriptor is closed even when the write already failed.
    ok = FileCalls::Close(fd) == 0 && ok;
    // Syncing the folder makes the new name itself survive a crash, not only the bytes.
    if (ok && durable)
        ok = SyncDirectory(AnsiDecode(JournalFolder()));
    // A record that failed part way is removed, so no half-written file is left to be decoded
    // later.
    if (!ok)
        ::unlink(file.constData());
    return ok;
}

} // namespace

QString FileJournal::StateFolder()
{
    const QString own = qEnvironmentVariable("QUARRIX_STATE_HOME");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, and the home folder is used instead.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg + u"/quarrix"_s);
    return QDir::homePath() + u"/.local/state/quarrix"_s;
}

FileJournal::FileJournal(Record record, QByteArray recordFile)
    : m_record(std::move(record)), m_recordFile(std::move(recordFile))
{}

FileJournal::FileJournal(FileJournal &&other) noexcept
    : m_record(std::move(other.m_record)), m_recordFile(std::exchange(other.m_recordFile, {}))
{}

FileJournal &FileJournal::operator=(FileJournal &&other) noexcept
{
    if (this != &other) {
        // The record this object held is removed before it takes over the other's.
        if (!m_recordFile.isEmpty())
            ::unlink(m_recordFile.constData());
        m_record = std::move(other.m_record);
        m_recordFile = std::exchange(other.m_recordFile, {});
    }
    return *this;
}

FileJournal::~FileJournal()
{
    if (!m_recordFile.isEmpty())
        ::unlink(m_recordFile.constData());
}

std::optional<FileJournal> FileJournal::Begin(const Record &record, bool durable, QString *error)
{
    const QByteArray folder = JournalFolder();
    // The record starts under the state given in the record itself, usually Preparing.
    const QByteArray file = RecordFile(NewRecordBase(), record.state);
    if (!MakePrivateFolder(AnsiDecode(folder)) || !WriteRecord(file, Encode(record), durable)) {
        FailOperation(error, u"write the journal record", AnsiDecode(file));
        return std::nullopt;
    }
    return FileJournal(record, file);
}

QString FileJournal::NewCopyPath()
{
    // The ".copy" suffix names no state, so Leftovers never takes such a file for a record.
    return AnsiDecode(NewRecordBase() + ".copy");
}

bool FileJournal::Advance(State state, QString *error)
{
    const QByteArray next = RecordFile(BaseOf(m_recordFile), state);
    // The state change is a rename followed by a folder sync, whatever `durable` was given to
    // Begin.
    if (FileCalls::Rename(m_recordFile.constData(), next.constData()) != 0 ||
        !SyncDirectory(AnsiDecode(JournalFolder())))
        return FailOperation(error, u"update the journal record", AnsiDecode(m_recordFile));
    m_recordFile = next;
    m_record.state = state;
    return true;
}

std::vector<FileJournal> FileJournal::Leftovers()
{
    std::vector<FileJournal> found;
    const QByteArray folder = JournalFolder();
    DIR *dir = ::opendir(folder.constData());
    if (dir == nullptr)
        return found;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const qsizetype dot = name.lastIndexOf('.');
        const std::optional<State> state = StateFromName(name.mid(dot + 1));
        // The identity is everything before the last '-' ahead of the dot. For
        // "b-4242-987-7.rewriting" it is "b-4242-987". Entries such as "." and ".." and ".copy"
        // files give no state and are skipped.
        const QByteArray identity = name.left(name.lastIndexOf('-', dot));
        if (dot < 0 || !state || IsRunning(identity))
            continue;
        // Taking the record over under this process's name decides between two copies
        // of the program that look at once: the rename succeeds for one of them.
        const QByteArray claimed = RecordFile(NewRecordBase(), *state);
        // A failed rename usually means another process claimed this record first, so it is
        // skipped.
        if (::rename((folder + '/' + name).constData(), claimed.constData()) != 0)
            continue;
        QFile in(AnsiDecode(claimed));
        const std::optional<Record> record =
            in.open(QIODevice::ReadOnly) ? Decode(in.readAll(), *state) : std::nullopt;
        if (record)
            found.push_back(FileJournal(*record, claimed));
        else
            ::unlink(claimed.constData());
    }
    ::closedir(dir);
    // A copy that a put-back needs may also be named by a record that would remove it.
    std::stable_sort(found.begin(), found.end(), [](const FileJournal &a, const FileJournal &b) {
        // Orders each non-Preparing record before each Preparing one. The sort is stable, so the
        // directory order holds within each group.
        return a.m_record.state != State::Preparing && b.m_record.state == State::Preparing;
    });
    return found;
}

bool FileJournal::ChangesUserFile() const
{
    struct stat st
    {};
    // A Preparing record never changes a user's file. Otherwise lstat checks the copy itself
    // without following a link.
    return m_record.state != State::Preparing &&
           ::lstat(EncodePath(m_record.copy).constData(), &st) == 0;
}

bool FileJournal::PutBack(QString *error)
{
    const QByteArray copy = EncodePath(m_record.copy);
    struct stat st
    {};
    const bool copyExists = ::lstat(copy.constData(), &st) == 0;
    bool ok = true;
    switch (m_record.state) {
    case State::Preparing:
        // Nothing to restore here; Discard below removes the unfinished copy unless it is kept or
        // reserved.
        break;
    case State::Rewriting:
        if (copyExists && ::lstat(EncodePath(m_record.path).constData(), &st) != 0 &&
            errno == ENOENT) {
            // The file was removed since: there is nothing to put the old content back
            // into, so the record is not tried again at every start and the old content
            // stays where the report names it.
            FailOperation(error, u"put back the old content into", m_record.path);
            m_record.keepCopy = true;
            Discard();
            return false;
        }
        // A missing copy means the rewrite completed, so the record is simply dropped.
        ok = !copyExists || InPlaceWriter::WriteFrom(m_record.path, m_record.copy, error);
        break;
    case State::MovedAside:
        if (copyExists &&
            FileCalls::Rename(copy.constData(), EncodePath(m_record.path).constData()) != 0)
            return FailOperation(error, u"rename "_s + m_record.copy + u" to"_s, m_record.path);
        // On success the record file stays named in m_recordFile, so the destructor removes it.
        return true;
    }
    if (ok)
        Discard();
    else
        m_recordFile.clear(); // kept on disk for the next run to try again
    return ok;
}

void FileJournal::Discard()
{
    struct stat st
    {};
    const bool reservationUsed =
        m_record.copyReservesPath && ::lstat(EncodePath(m_record.path).constData(), &st) == 0;
    if (!m_record.keepCopy && !reservationUsed)
        FileCalls::Unlink(EncodePath(m_record.copy).constData());
    ::unlink(m_recordFile.constData());
    m_recordFile.clear();
}

} // namespace quarrix::platform
