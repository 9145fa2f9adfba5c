/*
 * Sorts result rows by one column: each cell text becomes a ValueCompare key once, row offsets are
 * stably sorted by those keys, and the rows are then moved into the new order.
 */
#include "listview/resultrowsorter.h"

#include <algorithm>
#include <numeric>

namespace quarrix {

ResultRowSorter::ResultRowSorter(const QLocale &locale) : m_compare(locale) {}

void ResultRowSorter::Sort(std::vector<ResultRow> &rows, int column, bool ascending) const
{
    // Each text is parsed once; the sort then orders row indexes by their keys.
    std::vector<ValueCompare::Key> keys;
    keys.reserve(rows.size());
    for (const ResultRow &row : rows)
        keys.push_back(m_compare.MakeKey(row.ColumnText(column)));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int result = ValueCompare::CompareKeys(keys[a], keys[b]);
        // Descending flips the test, not the order, so rows that compare equal keep their order
        // both ways.
        return ascending ? result < 0 : result > 0;
    });
    std::vector<ResultRow> sorted;
    sorted.reserve(rows.size());
    for (const std::size_t index : order)
        sorted.push_back(std::move(rows[index]));
    rows = std::move(sorted);
}

} // namespace quarrix
