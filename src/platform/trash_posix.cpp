#include "platform/trash.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/filejournal.h"
#include "platform/fileops.h"
#include "platform/regularfilereader.h"

#include <QByteArray>
#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

/// A trash folder ready for use: `root` holds `files/` and `info/`; a relative
/// `Path=` is taken from `base` (empty: paths are written absolute).
struct TrashFolder
{
    QByteArray root;
    QByteArray base;
};

constexpr int kMaxNameAttempts = 10000;

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray DataHome()
{
    const QByteArray configured = qgetenv("XDG_DATA_HOME");
    if (configured.startsWith('/'))
        return configured;
    return qgetenv("HOME") + "/.local/share";
}

QByteArray ParentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Creates the missing folders of a path, each only for its owner (as the base
// directory specification asks for the folders it creates).
bool MakePath(const QByteArray &path)
{
    struct stat st
    {};
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (path != "/" && !MakePath(ParentOf(path)))
        return false;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

// A trash folder of ours must be a real folder owned by us: a link or someone else's
// folder in its place could send our files elsewhere.
bool EnsureOwnFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st
    {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool PrepareTrash(const QByteArray &root)
{
    return EnsureOwnFolder(root) && EnsureOwnFolder(root + "/files") &&
           EnsureOwnFolder(root + "/info");
}

std::optional<dev_t> DeviceOf(const QByteArray &path)
{
    struct stat st
    {};
    if (::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return st.st_dev;
}

// The top folder of the mount that holds `folder`: the highest ancestor on its device.
QByteArray TopDirOf(QByteArray folder, dev_t device)
{
    while (folder != "/") {
        const QByteArray parent = ParentOf(folder);
        if (DeviceOf(parent) != device)
            break;
        folder = parent;
    }
    return folder;
}

std::optional<TrashFolder> TopDirTrash(const QByteArray &topDir)
{
    const QByteArray uid = QByteArray::number(::getuid());
    const QByteArray shared = (topDir == "/" ? QByteArray() : topDir) + "/.Trash";
    struct stat st
    {};
    if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) &&
        PrepareTrash(shared + '/' + uid))
        return TrashFolder{shared + '/' + uid, topDir};
    const QByteArray own = shared + '-' + uid;
    if (PrepareTrash(own))
        return TrashFolder{own, topDir};
    return std::nullopt;
}

std::optional<TrashFolder> TrashFor(const QByteArray &folder, dev_t device)
{
    const QByteArray dataHome = DataHome();
    if (MakePath(dataHome) && DeviceOf(dataHome) == device) {
        const QByteArray home = dataHome + "/Trash";
        if (PrepareTrash(home))
            return TrashFolder{home, {}};
        return std::nullopt;
    }
    return TopDirTrash(TopDirOf(folder, device));
}

// Path= holds the file system's bytes, escaped as in URLs; the slashes stay.
QByteArray PathValue(const QByteArray &path, const TrashFolder &trash)
{
    QByteArray value = path;
    if (!trash.base.isEmpty()) {
        const QByteArray prefix = trash.base == "/" ? QByteArray("/") : trash.base + '/';
        value = path.mid(prefix.size());
    }
    return value.toPercentEncoding("/");
}

QByteArray InfoText(const QByteArray &path, const TrashFolder &trash)
{
    const QString date = QDateTime::currentDateTime().toString(u"yyyy-MM-dd'T'HH:mm:ss"_s);
    return "[Trash Info]\nPath=" + PathValue(path, trash) + "\nDeletionDate=" + date.toLatin1() +
           '\n';
}

QByteArray CandidateName(const QByteArray &name, int attempt)
{
    if (attempt == 1)
        return name;
    const QByteArray number = QByteArray::number(attempt);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0)
        return name + '.' + number;
    return name.left(dot) + '.' + number + name.mid(dot);
}

enum class InfoResult
{
    Written,
    NameTaken,
    Failed
};

InfoResult CreateInfoFile(const QByteArray &infoPath, const QByteArray &text)
{
    const int fd =
        FileCalls::Open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? InfoResult::NameTaken : InfoResult::Failed;
    bool written = FileCalls::WriteAll(fd, text) && FileCalls::Fsync(fd) == 0;
    int savedErrno = errno;
    if (FileCalls::Close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        ::unlink(infoPath.constData());
        errno = savedErrno;
        return InfoResult::Failed;
    }
    return InfoResult::Written;
}

// Moves without replacing an existing entry. Where the file system cannot rename that
// way, a hard link (which never replaces either) and the removal of the old name do it.
bool MoveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (FileCalls::RenameNoReplace(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (FileCalls::LinkAt(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0)
        return false;
    if (FileCalls::Unlink(from.constData()) == 0)
        return true;
    const int savedErrno = errno;
    ::unlink(to.constData());
    errno = savedErrno;
    return false;
}

// The information file is written down in the journal before it is made, so that a
// process killed before the move leaves none behind: the next run removes it unless its
// entry is there (then the move completed). A name another process holds is left alone.
bool MoveIntoTrash(const QByteArray &path, const TrashFolder &trash, QString *error,
                   QString *trashedAs)
{
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    const QByteArray info = InfoText(path, trash);
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const QByteArray candidate = CandidateName(name, attempt);
        const QByteArray infoPath = trash.root + "/info/" + candidate + ".trashinfo";
        const QByteArray target = trash.root + "/files/" + candidate;
        const std::optional<FileJournal> record = FileJournal::Begin(
            {.path = AnsiDecode(target), .copy = AnsiDecode(infoPath), .copyReservesPath = true},
            false);
        const InfoResult created = CreateInfoFile(infoPath, info);
        if (created == InfoResult::NameTaken)
            continue;
        if (created == InfoResult::Failed)
            return FailOperation(error, u"write", AnsiDecode(infoPath));
        FileCalls::KillPoint("trash-info-written");
        if (MoveNoReplace(path, target)) {
            FileCalls::KillPoint("trash-moved");
            if (trashedAs)
                *trashedAs = AnsiDecode(target);
            return true;
        }
        const int savedErrno = errno;
        ::unlink(infoPath.constData());
        if (savedErrno != EEXIST) {
            errno = savedErrno;
            return FailOperation(error, u"move "_s + AnsiDecode(path) + u" to"_s,
                                 AnsiDecode(target));
        }
    }
    return Fail(error, u"No free name in the trash."_s);
}

// The absolute path of a file with its folder's links and "." and ".." resolved (the
// file itself may be a link, which is trashed as it is). Nothing for a path that ends in
// "/" or whose folder does not exist.
std::optional<QByteArray> CanonicalFolderPath(QByteArray path)
{
    if (!path.startsWith('/')) {
        char *current = ::getcwd(nullptr, 0);
        if (current == nullptr)
            return std::nullopt;
        path = QByteArray(current) + '/' + path;
        std::free(current);
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray name = path.mid(slash + 1);
    if (name.isEmpty())
        return std::nullopt;
    char *folder = ::realpath(slash == 0 ? "/" : path.left(slash).constData(), nullptr);
    if (folder == nullptr)
        return std::nullopt;
    QByteArray full(folder);
    std::free(folder);
    return (full == "/" ? QByteArray() : full) + '/' + name;
}

// The value of a "Key=value" line of a `.trashinfo`; empty when there is none.
QByteArray InfoValue(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(key) && line.mid(key.size()).startsWith('='))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

QByteArray ReadInfoFile(const QByteArray &path)
{
    constexpr qint64 kMaxInfoBytes = 64 * 1024;
    RegularFileReader reader;
    if (reader.Open(AnsiDecode(path)) != RegularFileReader::OpenResult::Opened)
        return {};
    QByteArray text(kMaxInfoBytes, Qt::Uninitialized);
    const qint64 got = reader.Read(text.data(), text.size());
    text.truncate(std::max<qint64>(got, 0));
    return text;
}

/// A trash entry of one original path, the earliest since a given time.
struct TrashedEntry
{
    QByteArray target;
    QDateTime deleted;
};

// Takes the entry named by the information file `name` when it is of the original path
// `wanted` (decoded `Path=`), deleted at `since` or later, and earlier than `found`.
void ConsiderInfoFile(const TrashFolder &trash, const QByteArray &name, const QByteArray &wanted,
                      qint64 since, TrashedEntry &found)
{
    const QByteArray suffix = ".trashinfo";
    if (!name.endsWith(suffix))
        return;
    const QByteArray text = ReadInfoFile(trash.root + "/info/" + name);
    if (QByteArray::fromPercentEncoding(InfoValue(text, "Path")) != wanted)
        return;
    // The date is local time to the second, as it was written.
    const QDateTime deleted =
        QDateTime::fromString(QString::fromLatin1(InfoValue(text, "DeletionDate")), Qt::ISODate);
    if (!deleted.isValid() || deleted.toSecsSinceEpoch() < since ||
        (found.deleted.isValid() && deleted >= found.deleted))
        return;
    const QByteArray target = trash.root + "/files/" + name.chopped(suffix.size());
    struct stat st
    {};
    if (::lstat(target.constData(), &st) == 0)
        found = {target, deleted};
}

} // namespace

bool MoveToTrash(const QString &path, QString *error, QString *trashedAs)
{
    const auto fullPath = CanonicalFolderPath(EncodePath(path));
    if (!fullPath)
        return Fail(error, u"The folder of the file does not exist."_s);
    struct stat st
    {};
    if (::lstat(fullPath->constData(), &st) != 0)
        return FailOperation(error, u"read the status of", path);
    if (S_ISDIR(st.st_mode))
        return Fail(error, u"Folders are not moved to the trash."_s);
    const auto trash = TrashFor(ParentOf(*fullPath), st.st_dev);
    if (!trash)
        return Fail(error, u"No trash folder can be used for this file."_s);
    return MoveIntoTrash(*fullPath, *trash, error, trashedAs);
}

bool RestoreFromTrash(const QString &trashedAs, const QString &path, QString *error)
{
    const QByteArray from = EncodePath(trashedAs);
    const qsizetype slash = from.lastIndexOf('/');
    const QByteArray filesFolder = from.left(slash);
    if (slash < 0 || !filesFolder.endsWith("/files"))
        return Fail(error, trashedAs + u": not a file in a trash folder."_s);
    if (!MoveNoReplace(from, EncodePath(path)))
        return FailOperation(error, u"move "_s + trashedAs + u" back to"_s, path);
    const QByteArray info = ParentOf(filesFolder) + "/info/" + from.mid(slash + 1) + ".trashinfo";
    if (FileCalls::Unlink(info.constData()) != 0 && errno != ENOENT)
        return FailOperation(error, u"remove", AnsiDecode(info));
    return true;
}

QString FindInTrash(const QString &path, const QDateTime &since)
{
    const auto fullPath = CanonicalFolderPath(EncodePath(path));
    if (!fullPath)
        return {};
    const QByteArray folder = ParentOf(*fullPath);
    const std::optional<dev_t> device = DeviceOf(folder);
    const auto trash = device ? TrashFor(folder, *device) : std::nullopt;
    if (!trash)
        return {};
    const QByteArray wanted = QByteArray::fromPercentEncoding(PathValue(*fullPath, *trash));
    TrashedEntry found;
    DIR *dir = ::opendir((trash->root + "/info").constData());
    if (dir == nullptr)
        return {};
    while (const dirent *entry = ::readdir(dir))
        ConsiderInfoFile(*trash, entry->d_name, wanted, since.toSecsSinceEpoch(), found);
    ::closedir(dir);
    return found.target.isEmpty() ? QString() : AnsiDecode(found.target);
}

} // namespace quarrix::platform
