/*
 * Gives a result row's column texts and full path, with the column captions built once from
 * kResultColumns on first use.
 */
#include "listview/resultrow.h"

#include "core/pathhelpers.h"
#include "listview/resultcolumns.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

const QStringList &ResultRow::ColumnCaptions()
{
    static const QStringList captions = [] {
        QStringList list;
        for (const ResultColumn &column : kResultColumns)
            list.append(column.caption.toString());
        return list;
    }();
    return captions;
}

QString ResultRow::FullPath() const
{
    return PathHelpers::JoinLocation(subItems[siLocation], caption);
}

const QString &ResultRow::ColumnText(int column) const
{
    // No range check is made: column must be 0 to kSubItemCount.
    return column == 0 ? caption : subItems[std::size_t(column - 1)];
}

} // namespace quarrix
