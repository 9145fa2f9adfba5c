#pragma once

#include "commands/rowlist.h"
#include "core/prompt.h"

#include <QString>
#include <functional>

namespace quarrix {

/// Restore: swaps a file and its backup copy, so a second restore swaps them back.
class FileRestore
{
public:
    /// Swaps the file and its backup through a temporary name in the file's own folder:
    /// the backup moves aside, the file is copied to the backup name, the moved backup
    /// takes the file's name. A step that fails puts the backup back, so a failed restore
    /// leaves both copies as they were. A symbolic link stays a link: its target is
    /// swapped. A file with several names, or one whose owner this user could not give
    /// to a new file, keeps its inode: the contents are swapped instead. A read-only
    /// file is refused.
    static bool Restore(const QString &path, QString *error = nullptr);

    /// Restores the file of one row. On success `refreshRow` updates the row's cells
    /// from the restored file; on failure the prompt shows "Restore failed." with an
    /// OK button. Returns whether the file was restored.
    static bool RestoreRow(RowList &rows, int index, Prompt &prompt,
                           const std::function<void(ResultRow &row)> &refreshRow);
};

} // namespace quarrix
