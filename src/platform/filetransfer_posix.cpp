#include "platform/filetransfer.h"

#include "platform/codepage.h"
#include "platform/filecalls.h"
#include "platform/filedescriptor.h"
#include "platform/filejournal.h"
#include "platform/fileops.h"
#include "platform/inplacewriter.h"
#include "platform/newfile.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool CopyBytes(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!FileCalls::WriteAll(to, QByteArrayView(buffer, got)))
            return false;
    }
}

// The target is checked without following a link: a link in its place is replaced by
// the copy, never written through to wherever it points.
bool TargetMayBeReplaced(const QString &target, QString *error)
{
    struct stat st
    {};
    if (::lstat(EncodePath(target).constData(), &st) != 0)
        return errno == ENOENT || FailOperation(error, u"read the status of", target);
    if (S_ISDIR(st.st_mode))
        return Fail(error, target + u": the target is a folder."_s);
    if (S_ISREG(st.st_mode) && !IsWritableByUser(target))
        return Fail(error, target + u": the target is read-only."_s);
    return true;
}

// Everything of the source but its name: bytes, owner where permitted, mode, extended
// attributes and times; flushed. The mode follows the bytes (a write by another user
// than root clears the set-user-ID bit) and the attributes follow the mode, so that an
// ACL's mask, not the group bits of the mode, decides the group's access.
bool FillCopy(int source, int copy, const struct stat &st)
{
    FileStatus owner;
    owner.ownerId = st.st_uid;
    owner.groupId = st.st_gid;
    CopyOwnerTo(copy, owner);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    return CopyBytes(source, copy) && ::fchmod(copy, st.st_mode & 07777) == 0 &&
           CopyExtendedAttributes(source, copy) && ::futimens(copy, times) == 0 &&
           FileCalls::Fsync(copy) == 0;
}

bool FolderWritable(const QString &folder)
{
    return ::access(EncodePath(folder).constData(), W_OK) == 0;
}

// Writes every piece `next` gives to the new file.
bool WritePiecesTo(int out, const NextPiece &next, const QString &path, QString *error)
{
    for (;;) {
        QByteArrayView piece;
        if (!next(piece))
            return false;
        if (piece.isEmpty())
            return true;
        if (!FileCalls::WriteAll(out, piece))
            return FailOperation(error, u"write a new file for", path);
    }
}

// Fills a new file with the new content and the look of the old file at `path`.
// Returns false with `attributesLost` set when the old file's extended attributes
// cannot all be given to the new one (it must then be rewritten in place).
bool FillReplacement(int out, const QString &path, const std::optional<FileStatus> &old,
                     const PiecesFromOld &pieces, bool &attributesLost, QString *error)
{
    if (old)
        CopyOwnerTo(out, *old);
    std::optional<NextPiece> next = pieces(path, error);
    if (!next || !WritePiecesTo(out, *next, path, error))
        return false;
    if (old && ::fchmod(out, old->permissions) != 0)
        return FailOperation(error, u"set the permissions of a new file for", path);
    if (old) {
        FileDescriptor in(::open(EncodePath(path).constData(), O_RDONLY | O_CLOEXEC));
        attributesLost = in.Get() < 0 || !CopyExtendedAttributes(in.Get(), out);
        if (attributesLost)
            return false;
    }
    if (FileCalls::Fsync(out) != 0)
        return FailOperation(error, u"flush a new file for", path);
    return true;
}

// Copies the file's present bytes to a new file in the journal folder, flushed, and
// records it, so that an in-place rewrite can always be undone.
std::optional<FileJournal> KeepRecoveryCopy(const QString &path, const QString &copyOfOld,
                                            QString *error)
{
    if (!copyOfOld.isEmpty())
        return FileJournal::Begin({path, copyOfOld, true, FileJournal::State::Rewriting}, true,
                                  error);
    const QString copy = FileJournal::NewCopyPath();
    std::optional<FileJournal> record =
        FileJournal::Begin({path, copy, false, FileJournal::State::Preparing}, true, error);
    if (!record)
        return std::nullopt;
    FileDescriptor in(::open(EncodePath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (in.Get() < 0) {
        FailOperation(error, u"read", path);
        return std::nullopt;
    }
    const int out = FileCalls::Open(EncodePath(copy).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool copied = out >= 0 && CopyBytes(in.Get(), out) && FileCalls::Fsync(out) == 0;
    copied = out >= 0 && FileCalls::Close(out) == 0 && copied;
    if (!copied) {
        FailOperation(error, u"keep a recovery copy of "_s + path + u" in"_s, copy);
        record->Discard();
        return std::nullopt;
    }
    if (!record->Advance(FileJournal::State::Rewriting, error)) {
        record->Discard();
        return std::nullopt;
    }
    return record;
}

// After a failed in-place write: the old content goes back now; should even that fail,
// the record stays for the next run and the error says where the old content is.
bool PutBackAfterFailure(FileJournal &record, QString *error)
{
    QString putBackError;
    if (!record.PutBack(&putBackError) && error)
        *error += u"; "_s + putBackError + u"; the old content is kept in "_s + record.Entry().copy;
    return false;
}

// Gives the bytes in pieces of at most a megabyte, whatever file they are for.
PiecesFromOld PiecesOf(const QByteArray &bytes)
{
    return [&bytes](const QString &, QString *) -> std::optional<NextPiece> {
        return [rest = QByteArrayView(bytes)](QByteArrayView &piece) mutable {
            piece = rest.first(std::min<qsizetype>(rest.size(), 1024 * 1024));
            rest = rest.sliced(piece.size());
            return true;
        };
    };
}

bool SameFile(const std::optional<FileStatus> &one, const QString &other)
{
    const std::optional<FileStatus> second = StatusOf(other);
    return one && second && one->deviceId == second->deviceId && one->inode == second->inode;
}

// Whether new content for the file (of status `old`) goes to a new file renamed over it.
// A backup that is a further name of the file (KeepOldContent) does not count as a name
// the file must keep.
bool RewritesThroughNewFile(const QString &path, FileStatus old, const QString &backup)
{
    if (!backup.isEmpty() && old.linkCount > 1 && SameFile(old, backup))
        --old.linkCount;
    return !NeedsRewriteInPlace(old) && FolderWritable(FolderOf(path));
}

// The in-place rewrite reads the old content from the recovery copy, as the file
// itself is overwritten meanwhile. A copy that is only a further name of the file
// would be overwritten with it, so it becomes a file of its own first.
bool WriteInPlaceFrom(const QString &path, qint64 size, const PiecesFromOld &pieces, QString *error,
                      const QString &copyOfOld)
{
    if (!copyOfOld.isEmpty() && SameFile(StatusOf(path), copyOfOld) &&
        !CopyFileReplacing(path, copyOfOld, error))
        return false;
    std::optional<FileJournal> record = KeepRecoveryCopy(path, copyOfOld, error);
    if (!record)
        return false;
    FileCalls::KillPoint("in-place-copy-kept");
    std::optional<NextPiece> next = pieces(record->Entry().copy, error);
    if (!next || !InPlaceWriter::WritePieces(path, size, *next, error))
        return PutBackAfterFailure(*record, error);
    FileCalls::KillPoint("in-place-written");
    record->Discard();
    return true;
}

} // namespace

bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString *error,
                        const QString &copyOfOld)
{
    return WriteFileReplacingFrom(path, bytes.size(), PiecesOf(bytes), error, copyOfOld);
}

bool WriteFileReplacingFrom(const QString &path, qint64 size, const PiecesFromOld &pieces,
                            QString *error, const QString &copyOfOld)
{
    errno = 0;
    const std::optional<FileStatus> old = StatusOf(path);
    if (!old && errno != ENOENT)
        return FailOperation(error, u"read the status of", path);
    const QString folder = FolderOf(path);
    // A writable file in a folder this user may not write can still take new content,
    // only not through a new file beside it.
    if (old && !RewritesThroughNewFile(path, *old, copyOfOld))
        return WriteInPlaceFrom(path, size, pieces, error, copyOfOld);
    std::optional<NewFile> file = NewFile::Create(folder, error);
    if (!file)
        return false;
    bool attributesLost = false;
    if (!FillReplacement(file->Descriptor(), path, old, pieces, attributesLost, error)) {
        if (!attributesLost)
            return false;
        file.reset();
        return WriteInPlaceFrom(path, size, pieces, error, copyOfOld);
    }
    FileCalls::KillPoint("new-file-written");
    return file->Commit(path, error, NewFile::FolderFlush::MayDefer);
}

bool WriteFileInPlace(const QString &path, const QByteArray &bytes, QString *error,
                      const QString &copyOfOld)
{
    return WriteInPlaceFrom(path, bytes.size(), PiecesOf(bytes), error, copyOfOld);
}

bool KeepOldContent(const QString &path, const QString &backup, QString *error,
                    NewFile::FolderFlush flush)
{
    const std::optional<FileStatus> status = StatusOf(path);
    if (!status || !status->isRegularFile || !RewritesThroughNewFile(path, *status, QString()))
        return CopyFileReplacing(path, backup, error);
    if (!TargetMayBeReplaced(backup, error))
        return false;
    // A file system or an owner that allows no further name gets a copy instead.
    return NewFile::LinkReplacing(path, backup, nullptr, flush) ||
           CopyFileReplacing(path, backup, error);
}

bool CopyFileReplacing(const QString &source, const QString &target, QString *error)
{
    FileDescriptor in(::open(EncodePath(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {};
    if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0)
        return FailOperation(error, u"open", source);
    if (!S_ISREG(st.st_mode))
        return Fail(error, source + u": the source is not a regular file."_s);
    if (!TargetMayBeReplaced(target, error))
        return false;
    std::optional<NewFile> file = NewFile::Create(FolderOf(target), error);
    if (!file)
        return false;
    if (!FillCopy(in.Get(), file->Descriptor(), st))
        return FailOperation(error, u"copy "_s + source + u" to"_s, target);
    return file->Commit(target, error);
}

bool ExchangeFiles(const QString &one, const QString &other, QString *error)
{
    const QByteArray oneName = EncodePath(one);
    const QByteArray otherName = EncodePath(other);
    if (FileCalls::RenameExchange(oneName.constData(), otherName.constData()) == 0)
        return (SyncDirectory(FolderOf(one)) && SyncDirectory(FolderOf(other))) ||
               FailOperation(error, u"flush the folder of", one);
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return FailOperation(error, u"swap "_s + one + u" with"_s, other);

    const QString aside = FolderOf(other) + u"/.quarrix-restore-"_s +
                          QString::number(QRandomGenerator::global()->generate64(), 36);
    std::optional<FileJournal> record =
        FileJournal::Begin({other, aside, false, FileJournal::State::MovedAside}, true, error);
    if (!record)
        return false;
    if (FileCalls::Rename(otherName.constData(), EncodePath(aside).constData()) != 0)
        return FailOperation(error, u"move "_s + other + u" aside to"_s, aside);
    FileCalls::KillPoint("restore-moved-aside");
    if (!CopyFileReplacing(one, other, error))
        return PutBackAfterFailure(*record, error);
    FileCalls::KillPoint("restore-copied");
    if (FileCalls::Rename(EncodePath(aside).constData(), oneName.constData()) != 0) {
        FailOperation(error, u"rename "_s + aside + u" to"_s, one);
        return PutBackAfterFailure(*record, error);
    }
    return SyncDirectory(FolderOf(one)) || FailOperation(error, u"flush the folder of", one);
}

bool ExchangeContentsInPlace(const QString &file, const QString &other, QString *error)
{
    FileDescriptor in(::open(EncodePath(file).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st
    {};
    if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0)
        return FailOperation(error, u"open", file);
    const std::optional<FileStatus> otherStatus = StatusOf(other);
    if (!otherStatus)
        return FailOperation(error, u"read the status of", other);
    // The file's present content becomes `other`'s, and serves as the recovery copy
    // while the file is rewritten; it takes `other`'s name only after that.
    std::optional<NewFile> saved = NewFile::Create(FolderOf(other), error);
    if (!saved)
        return false;
    if (!FillCopy(in.Get(), saved->Descriptor(), st))
        return FailOperation(error, u"copy "_s + file + u" to"_s, other);
    if (!saved->Name(error))
        return false;
    std::optional<FileJournal> record = FileJournal::Begin(
        {file, saved->TemporaryPath(), false, FileJournal::State::Rewriting}, true, error);
    if (!record)
        return false;
    if (!InPlaceWriter::WriteFrom(file, other, error))
        return PutBackAfterFailure(*record, error);
    if (!SetModifiedTime(file, otherStatus->modifiedMsecsSinceEpoch)) {
        FailOperation(error, u"set the modification time of", file);
        return PutBackAfterFailure(*record, error);
    }
    FileCalls::KillPoint("restore-in-place-written");
    if (!saved->Commit(other, error))
        return PutBackAfterFailure(*record, error);
    return true;
}

QString LinkTarget(const QString &path)
{
    constexpr int kMaxLinks = 40; // as the kernel follows at most this many
    QString current = path;
    for (int link = 0; link < kMaxLinks; ++link) {
        const QByteArray name = EncodePath(current);
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(name.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return current; // no link (or none that can be read)
        target.truncate(length);
        const QString decoded = AnsiDecode(target);
        current = decoded.startsWith(u'/') ? decoded : FolderOf(current) + u'/' + decoded;
    }
    return current;
}

bool RemoveFile(const QString &path, QString *error)
{
    if (FileCalls::Unlink(EncodePath(path).constData()) != 0)
        return FailOperation(error, u"remove", path);
    return true;
}

} // namespace quarrix::platform
