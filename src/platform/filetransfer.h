#pragma once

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

/// Removes one name of a file for good; a folder is refused.
bool RemoveFile(const QString &path, QString *error = nullptr);

} // namespace quarrix::platform
