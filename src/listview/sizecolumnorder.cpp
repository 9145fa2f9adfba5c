/*
 * Orders two Size column texts by the byte counts SizeTextBytes reads from them with the locale's
 * group separator.
 */
#include "listview/sizecolumnorder.h"

#include "core/kelcommonunit.h"
#include "listview/resultcolumns.h"

namespace quarrix {

SizeColumnOrder::SizeColumnOrder(const QLocale &locale) : m_separator(locale.groupSeparator()) {}

void SizeColumnOrder::CustomSort(int column, QStringView a, QStringView b, int &res,
                                 bool &handled) const
{
    if (column != ColumnOf(siSize))
        return;
    const std::optional<qint64> sizeA = SizeTextBytes(a, m_separator);
    const std::optional<qint64> sizeB = SizeTextBytes(b, m_separator);
    // If either text gives no size, res and handled are left as they were.
    if (!sizeA || !sizeB)
        return;
    res = *sizeA < *sizeB ? -1 : (*sizeA > *sizeB ? 1 : 0);
    handled = true;
}

} // namespace quarrix
