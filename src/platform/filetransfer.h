#pragma once

#include "platform/newfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace quarrix::platform {

// Every failure's error text names the path and the operation that failed.

/// Copies a regular file over another name: the bytes, the permission bits, the owner
/// where permitted, every extended attribute (ACLs included) and the modification time.
/// The target is replaced atomically (a new file renamed over it), so an older copy
/// stays whole until the new one is complete. A target that is a folder or a read-only
/// file is refused, as a copy onto a file the user marked read-only is; so is a copy
/// whose extended attributes cannot all be set, which could give others more access.
bool CopyFileReplacing(const QString &source, const QString &target, QString *error = nullptr);

/// Keeps the file's present content under the name `backup` in its folder, replacing
/// an older file of that name, before WriteFileReplacing(From) gives the file new
/// content with `backup` as its `copyOfOld`. Where the new content will go to a new
/// file, the backup is the file's own inode under a further name, which that write never
/// touches: nothing is copied, and the backup keeps every attribute. Elsewhere, and where
/// the file system or the owner allows no further name, it is a copy
/// (CopyFileReplacing), refused as that refuses. The backup lasts a crash on return;
/// with `flush` MayDefer a further name lasts it once the living FolderFlushes has
/// flushed its folder (a copy is always flushed at once).
bool KeepOldContent(const QString &path, const QString &backup, QString *error = nullptr,
                    NewFile::FolderFlush flush = NewFile::FolderFlush::Now);

/// Gives a file new content in one step: the bytes go to a new file beside it, which
/// takes the old file's permission bits, extended attributes and, where permitted, its
/// owner, is flushed to disk and renamed over it. Readers see the old content or the
/// new, never a mix, and a failure leaves the old file as it was. A new file gets the
/// usual permissions. A file that must keep itself (NeedsRewriteInPlace), whose
/// attributes a new file could not take, or whose folder this user may not write, is
/// rewritten in place instead (WriteFileInPlace). `copyOfOld` names a flushed copy of
/// the old content that already exists (the backup copy), if any; one that is a further
/// name of the file itself (KeepOldContent) is made a copy of its own before a rewrite
/// in place.
bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                        const QString &copyOfOld = {});

/// Gives the following piece of new content (empty at the end); false on a failure,
/// whose error the function that made it reports.
using NextPiece = std::function<bool(QByteArrayView &piece)>;
/// Starts giving a file's new content, made from its old content read from the file
/// named: the file itself, or, while the file is rewritten in place, its recovery copy.
/// Nothing (with the error set) on a failure.
using PiecesFromOld =
    std::function<std::optional<NextPiece>(const QString &oldContent, QString *error)>;

/// WriteFileReplacing with new content of `size` bytes made in pieces, so that it
/// never needs to be held in memory whole.
bool WriteFileReplacingFrom(const QString &path, qint64 size, const PiecesFromOld &pieces,
                            QString *error = nullptr, const QString &copyOfOld = {});

/// Rewrites a file where it is, so that every name of it sees the change, without
/// risking its content: the old bytes are kept first in a recovery copy flushed to disk
/// (`copyOfOld` when given, else a copy in the journal folder), recorded in the
/// journal, and a failed write puts them back. A process killed meanwhile leaves the
/// record, and the next run puts the old content back (see FileJournal). The copy goes
/// once the new content is flushed (`copyOfOld` stays).
bool WriteFileInPlace(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                      const QString &copyOfOld = {});

/// Swaps two regular files' names in one step (renameat2 RENAME_EXCHANGE). Where the
/// file system cannot, `other` moves aside to a temporary name recorded in the journal,
/// `one` is copied to `other`'s name and the moved file takes `one`'s name; a failed
/// step, or the next run after a kill, puts `other` back.
bool ExchangeFiles(const QString &one, const QString &other, QString *error = nullptr);

/// Swaps the contents (and modification times) of two regular files while `file` keeps
/// its inode: `other` gets a new file with `file`'s content, and `file` is rewritten in
/// place from `other` as WriteFileInPlace does. Either both change or, after a failure
/// or a kill and the next run, neither.
bool ExchangeContentsInPlace(const QString &file, const QString &other, QString *error = nullptr);

/// The path a symbolic link leads to, followed to the end of a chain of links (relative
/// targets taken from the link's folder); the path itself when it is no link.
QString LinkTarget(const QString &path);

/// Removes one name of a file for good; a folder is refused.
bool RemoveFile(const QString &path, QString *error = nullptr);

} // namespace quarrix::platform
