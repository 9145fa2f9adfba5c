#pragma once

#include <QString>

namespace quarrix {

/// Backup copies: a file copied to its backup file name ("notes.txt" to "notes.~txt"),
/// replacing an older backup of that name.
class BackupCopy
{
public:
    /// Makes the backup copy of the file, for a rewrite that names it as its copy of
    /// the old content (see platform::KeepOldContent: it may share the file's inode
    /// until the rewrite). Fails when the file cannot be read or the backup name is
    /// taken by a folder or a read-only file.
    static bool Make(const QString &path, QString *error = nullptr);
};

} // namespace quarrix
