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
    /// Swaps the names of the file and its backup in one step, so that a failed or killed
    /// restore leaves both copies as they were or both swapped (see ExchangeFiles). A
    /// symbolic link stays a link: its target is swapped. A file with several names, or
    /// one whose owner this user could not give to a new file, keeps its inode: the
    /// contents are swapped instead. A read-only file is refused.
    static bool Restore(const QString &path, QString *error = nullptr);

    /// Restores the file of one row. On success `refreshRow` updates the row's cells
    /// from the restored file; on failure the prompt shows "Restore failed." with an
    /// OK button. Returns whether the file was restored.
    static bool RestoreRow(RowList &rows, int index, Prompt &prompt,
                           const std::function<void(ResultRow &row)> &refreshRow);
};

} // namespace quarrix
