#include "listview/resultrowsorter.h"

#include <algorithm>

namespace quarrix {

ResultRowSorter::ResultRowSorter(const QLocale &locale) : m_compare(locale) {}

void ResultRowSorter::Sort(std::vector<ResultRow> &rows, int column, bool ascending) const
{
    std::stable_sort(rows.begin(), rows.end(), [&](const ResultRow &a, const ResultRow &b) {
        const int order = m_compare.Compare(a.ColumnText(column), b.ColumnText(column));
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace quarrix
