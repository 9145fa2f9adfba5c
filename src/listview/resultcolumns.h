#pragma once

#include "listview/resultrow.h"

#include <QStringView>
#include <Qt>
#include <array>

namespace quarrix {

/// One column of the result list: its caption (also the CSV and TSV header), the width
/// it is designed with, the alignment of its cells and its key in JSON output.
struct ResultColumn
{
    QStringView caption;
    int width;
    Qt::Alignment alignment;
    QStringView jsonKey;
};

/// The result list's columns in column order: column 0 shows a row's caption, column k
/// its sub-item k - 1 (ResultSubItem). The window, the command line's formats and the
/// CSV export all take their columns from here.
inline constexpr std::array<ResultColumn, ResultRow::kSubItemCount + 1> kResultColumns = {{
    {u"Name", 100, Qt::AlignLeft | Qt::AlignVCenter, u"name"},
    {u"Details", 75, Qt::AlignLeft | Qt::AlignVCenter, u"details"},
    {u"Size", 75, Qt::AlignRight | Qt::AlignVCenter, u"size"},
    {u"Date Modified", 125, Qt::AlignLeft | Qt::AlignVCenter, u"dateModified"},
    {u"Location", 200, Qt::AlignLeft | Qt::AlignVCenter, u"location"},
    {u"Hits Count", 125, Qt::AlignLeft | Qt::AlignVCenter, u"hits"},
    {u"Hash", 200, Qt::AlignLeft | Qt::AlignVCenter, u"hash"},
}};

// Every column has its entry: a missing one would be left empty.
static_assert(!kResultColumns.back().caption.isEmpty());

/// The column of a sub-item.
constexpr int ColumnOf(ResultSubItem subItem)
{
    return int(subItem) + 1;
}

} // namespace quarrix
