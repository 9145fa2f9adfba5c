#include "listview/resultrow.h"

#include "core/pathhelpers.h"

namespace quarrix {

QString ResultRow::FullPath() const
{
    return PathHelpers::JoinLocation(subItems[siLocation], caption);
}

const QString &ResultRow::ColumnText(int column) const
{
    return column == 0 ? caption : subItems[std::size_t(column - 1)];
}

} // namespace quarrix
