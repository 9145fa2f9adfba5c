/*
 * Decides which popup-menu commands to enable from the row count and the selection. List-wide
 * commands need at least one row, and copying the location needs any selection. One selected row
 * gets Check or Uncheck by its current mark, plus commands tested against disk: its file, its
 * backup copy and its folder. Several selected rows get both Check and Uncheck, with no disk
 * checks.
 */
#include "commands/popupmenurule.h"

#include "core/pathhelpers.h"
#include "platform/fileops.h"

namespace quarrix {

namespace {

// A directory, or a path whose status cannot be read, counts as no file.
bool IsExistingFile(const QString &path)
{
    const std::optional<platform::FileStatus> status = platform::StatusOf(path);
    return status && !status->isDirectory;
}

} // namespace

PopupCommands PopupMenuRule::EnabledCommands(int rowCount, const QList<ResultRow> &selectedRows)
{
    PopupCommands enabled;
    if (rowCount > 0)
        enabled |= PopupCommand::Clear | PopupCommand::CopyAllLocation | PopupCommand::Export |
                   PopupCommand::CheckAll | PopupCommand::UncheckAll;
    if (!selectedRows.isEmpty())
        enabled |= PopupCommand::CopyLocation;
    if (selectedRows.size() == 1)
        enabled |= SingleRowCommands(selectedRows.first());
    else if (selectedRows.size() > 1)
        enabled |= PopupCommand::Check | PopupCommand::Uncheck;
    return enabled;
}

PopupCommands PopupMenuRule::SingleRowCommands(const ResultRow &row)
{
    PopupCommands enabled = row.checked ? PopupCommand::Uncheck : PopupCommand::Check;
    const QString path = row.FullPath();
    if (IsExistingFile(path))
        enabled |= PopupCommand::Properties | PopupCommand::Edit | PopupCommand::Delete;
    if (IsExistingFile(PathHelpers::BackupFileName(path)))
        enabled |= PopupCommand::Restore;
    if (platform::IsDirectory(FolderOf(row)))
        enabled |= PopupCommand::Explore;
    return enabled;
}

QString PopupMenuRule::FolderOf(const ResultRow &row)
{
    return PathHelpers::IncludeTrailingPathDelimiter(row.subItems[siLocation]);
}

} // namespace quarrix
