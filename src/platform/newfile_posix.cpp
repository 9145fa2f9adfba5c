#include "platform/newfile.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/fileops.h"
#include "platform/folderflushes.h"

#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

constexpr int kNameAttempts = 100;

QString TemporaryName(const QString &folder)
{
    return folder + u"/.quarrix-new-"_s +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

// A record that lets the next run remove the temporary file should this process be
// killed before the file takes its name. Without a journal the file is still written
// safely; only such a leftover would stay.
std::optional<FileJournal> RecordTemporary(const QString &temporary)
{
    return FileJournal::Begin({temporary, temporary, false, FileJournal::State::Preparing}, false);
}

bool Exists(const QString &path)
{
    struct stat st
    {};
    return ::lstat(EncodePath(path).constData(), &st) == 0 || errno != ENOENT;
}

} // namespace

NewFile::NewFile(QString folder, int fd, QString temporary, std::optional<FileJournal> record)
    : m_folder(std::move(folder)), m_fd(fd), m_temporary(std::move(temporary)),
      m_record(std::move(record))
{}

NewFile::NewFile(NewFile &&other) noexcept
    : m_folder(std::move(other.m_folder)), m_fd(std::exchange(other.m_fd, -1)),
      m_temporary(std::exchange(other.m_temporary, {})), m_record(std::move(other.m_record))
{
    other.m_record.reset();
}

NewFile::~NewFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.isEmpty())
        ::unlink(EncodePath(m_temporary).constData());
}

std::optional<NewFile> NewFile::Create(const QString &folder, QString *error)
{
    const int unnamed =
        FileCalls::Open(EncodePath(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (unnamed >= 0)
        return NewFile(folder, unnamed, {}, std::nullopt);
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        FailOperation(error, u"create a new file in", folder);
        return std::nullopt;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString temporary = TemporaryName(folder);
        std::optional<FileJournal> record = RecordTemporary(temporary);
        const int fd = FileCalls::Open(EncodePath(temporary).constData(),
                                       O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return NewFile(folder, fd, temporary, std::move(record));
        if (errno != EEXIST)
            break;
    }
    FailOperation(error, u"create a new file in", folder);
    return std::nullopt;
}

bool NewFile::LinkReplacing(const QString &existing, const QString &target, QString *error,
                            FolderFlush flush)
{
    const int fd = ::open(EncodePath(existing).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return FailOperation(error, u"open", existing);
    NewFile file(FolderOf(target), fd, {}, std::nullopt);
    return file.Commit(target, error, flush);
}

bool NewFile::LinkTo(const QString &name)
{
    const QByteArray target = EncodePath(name);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    if (FileCalls::LinkAt(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                          AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc the descriptor itself is linked (which needs more privilege).
    return errno == ENOENT &&
           FileCalls::LinkAt(m_fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0;
}

// Gives the file its hidden temporary name, recorded, without flushing the folder.
bool NewFile::LinkTemporary(QString *error)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const QString temporary = TemporaryName(m_folder);
        std::optional<FileJournal> record = RecordTemporary(temporary);
        if (LinkTo(temporary)) {
            m_temporary = temporary;
            m_record = std::move(record);
            return true;
        }
        if (errno != EEXIST)
            return FailOperation(error, u"name a new file in", m_folder);
    }
    return FailOperation(error, u"name a new file in", m_folder);
}

bool NewFile::Name(QString *error)
{
    if (!m_temporary.isEmpty())
        return true;
    if (!LinkTemporary(error))
        return false;
    return SyncDirectory(m_folder) || FailOperation(error, u"flush the folder", m_folder);
}

bool NewFile::CloseDescriptor(QString *error)
{
    if (FileCalls::Close(std::exchange(m_fd, -1)) != 0)
        return FailOperation(error, u"close a new file in", m_folder);
    return true;
}

bool NewFile::Commit(const QString &target, QString *error, FolderFlush flush)
{
    if (m_temporary.isEmpty()) {
        // A name that is free is taken at once; linking never replaces a file.
        if (!Exists(target) && LinkTo(target)) {
            if (!CloseDescriptor(error)) {
                ::unlink(EncodePath(target).constData());
                return false;
            }
            return FlushFolder(flush, error);
        }
        // The temporary name needs no flush of its own: until the rename below the
        // target is untouched, and the flush after the rename makes both lasting. A
        // crash before then leaves the old file, and at most the temporary file.
        if (!LinkTemporary(error))
            return false;
    }
    FileCalls::KillPoint("new-file-named");
    if (!CloseDescriptor(error))
        return false;
    if (FileCalls::Rename(EncodePath(m_temporary).constData(), EncodePath(target).constData()) != 0)
        return FailOperation(error, u"replace", target);
    m_temporary.clear();
    m_record.reset();
    return FlushFolder(flush, error);
}

// The file's content was flushed before it took its name, so a crash finds the target
// whole, old or new, however late its folder is flushed.
bool NewFile::FlushFolder(FolderFlush flush, QString *error) const
{
    if (flush == FolderFlush::MayDefer && FolderFlushes::Defer(m_folder))
        return true;
    return SyncDirectory(m_folder) || FailOperation(error, u"flush the folder", m_folder);
}

} // namespace quarrix::platform
