#pragma once

#include "listview/resultrow.h"

#include <QFlags>
#include <QList>

namespace quarrix {

/// The commands of the result list's popup menu, one bit each.
enum class PopupCommand : unsigned
{
    Properties = 1U << 0,
    Edit = 1U << 1,
    Restore = 1U << 2,
    Delete = 1U << 3,
    Explore = 1U << 4,
    Clear = 1U << 5,
    CopyLocation = 1U << 6,
    CopyAllLocation = 1U << 7,
    Export = 1U << 8,
    Check = 1U << 9,
    Uncheck = 1U << 10,
    CheckAll = 1U << 11,
    UncheckAll = 1U << 12,
};
Q_DECLARE_FLAGS(PopupCommands, PopupCommand)
Q_DECLARE_OPERATORS_FOR_FLAGS(PopupCommands)

/// Which popup commands can act, from the list as it stands when the menu opens: the
/// number of rows, the selected rows and, for a single selected row, whether its file,
/// its backup copy and its folder exist on disk.
class PopupMenuRule
{
public:
    static PopupCommands EnabledCommands(int rowCount, const QList<ResultRow> &selectedRows);
    /// The folder a row's file is in: its Location with a "/" at its end ("/" for a file
    /// at the root).
    static QString FolderOf(const ResultRow &row);

private:
    static PopupCommands SingleRowCommands(const ResultRow &row);
};

} // namespace quarrix
