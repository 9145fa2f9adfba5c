#pragma once

#include "listview/resultrow.h"
#include "listview/valuecompare.h"

#include <vector>

namespace quarrix {

/// Sorts result rows by the value comparison of one column's texts.
class ResultRowSorter
{
public:
    explicit ResultRowSorter(const QLocale &locale = QLocale::system());

    /// Rows that compare equal keep their order, so a sort gives the same list on
    /// every run.
    void Sort(std::vector<ResultRow> &rows, int column, bool ascending) const;

private:
    ValueCompare m_compare;
};

} // namespace quarrix
