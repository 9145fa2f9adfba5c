/*
 * Checks that ResultRowSorter orders a vector of rows by the value of one column in either
 * direction, and that rows with equal values keep their previous order. US English is used so
 * "1,024" reads as a number.
 */
#include "listview/resultrowsorter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;

namespace {

// Both lists are read at the same index, so hits must have at least as many entries as names.
std::vector<ResultRow> Rows(const QStringList &names, const QStringList &hits)
{
    std::vector<ResultRow> rows;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ResultRow row;
        row.caption = names[i];
        row.subItems[quarrix::siHitsCount] = hits[i];
        rows.push_back(row);
    }
    return rows;
}

QStringList Captions(const std::vector<ResultRow> &rows)
{
    QStringList out;
    for (const ResultRow &row : rows)
        out.append(row.caption);
    return out;
}

} // namespace

TEST(ResultRowSorter, SortsByTheValueOfAColumnAndKeepsTiesInOrder)
{
    const quarrix::ResultRowSorter sorter(QLocale(QLocale::English, QLocale::UnitedStates));
    auto rows = Rows({u"b.txt"_s, u"A.txt"_s, u"c.txt"_s, u"d.txt"_s},
                     {u"1,024"_s, u"2"_s, u"2"_s, u"10"_s});
    // Column 0 is the caption, compared without regard to case, so "A.txt" sorts first.
    sorter.Sort(rows, 0, true);
    EXPECT_EQ(Captions(rows), (QStringList{u"A.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s}));
    // Sub-item columns are shifted by one past the caption. The hits 1024, 2, 2 and 10 give A, c,
    // d, b, and the tied A and c keep their caption order.
    sorter.Sort(rows, quarrix::siHitsCount + 1, true);
    EXPECT_EQ(Captions(rows), (QStringList{u"A.txt"_s, u"c.txt"_s, u"d.txt"_s, u"b.txt"_s}));
    // The descending order gives b, d, A, c: the tie A before c stays as it was, not reversed.
    sorter.Sort(rows, quarrix::siHitsCount + 1, false);
    EXPECT_EQ(Captions(rows), (QStringList{u"b.txt"_s, u"d.txt"_s, u"A.txt"_s, u"c.txt"_s}));
}
