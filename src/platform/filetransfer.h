#pragma once

#include <QByteArray>
#include <QString>

namespace quarrix::platform {

/// Copies a regular file over another name: the bytes, the permission bits, the owner
/// where permitted and the modification time. The target is replaced atomically (a
/// temporary file in its folder renamed over it), so an older copy stays whole until the
/// new one is complete. A target that is a folder or a read-only file is refused, as a
/// copy onto a file the user marked read-only is.
bool CopyFileReplacing(const QString &source, const QString &target, QString *error = nullptr);

/// Renames a path, replacing an existing non-folder target in one step.
bool RenameReplacing(const QString &from, const QString &to, QString *error = nullptr);

/// Creates an empty file with a new, unique name in the folder and returns its path
/// (empty on failure). The name begins with the prefix and is never one that existed.
QString CreateUniqueFile(const QString &folder, const QString &prefix, QString *error = nullptr);

/// Gives a file new content in one step: the bytes go to a new file beside it, which
/// takes the old file's permission bits and, where permitted, its owner, is flushed to
/// disk and renamed over it. Readers see the old content or the new, never a mix, and a
/// failure leaves the old file as it was. A new file gets the usual permissions. A file
/// that must keep itself (NeedsRewriteInPlace) is rewritten in place instead.
bool WriteFileReplacing(const QString &path, const QByteArray &bytes, QString *error = nullptr);

/// The path a symbolic link leads to, followed to the end of a chain of links (relative
/// targets taken from the link's folder); the path itself when it is no link.
QString LinkTarget(const QString &path);

/// Rewrites a file where it is, so that every name of it sees the change.
bool WriteFileInPlace(const QString &path, const QByteArray &bytes, QString *error = nullptr);

/// Removes one name of a file for good; a folder is refused.
bool RemoveFile(const QString &path, QString *error = nullptr);

} // namespace quarrix::platform
