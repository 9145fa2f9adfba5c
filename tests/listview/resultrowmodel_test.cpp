/*
 * Checks the row model behind the result list: how it shows captions, sub-items and the check
 * mark, how it is filled and trimmed, and how its sorts keep the selection on the same rows. The
 * fixture adds the shared result columns before each test. A QAbstractItemModelTester watches the
 * model the whole time, so any signal or index that breaks the item-model contract fails the run
 * at once, not only at the assertions.
 */
#include "listview/resultrowmodel.h"

#include "listview/resultcolumns.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::ResultRowModel;

namespace {

// Sets only the caption and two sub-items. The location defaults to "/data", and the sort test
// expects FullPath to join it with the caption, so caption "a" gives "/data/a".
ResultRow Row(const QString &name, const QString &size, const QString &location = u"/data"_s)
{
    ResultRow row;
    row.caption = name;
    row.subItems[quarrix::siSize] = size;
    row.subItems[quarrix::siLocation] = location;
    return row;
}

// A model with the seven columns of the main window, watched by the model tester: any
// broken model contract during a test ends the program.
struct ModelFixture : ::testing::Test
{
    ModelFixture()
    {
        for (const quarrix::ResultColumn &column : quarrix::kResultColumns)
            model.AppendColumn(column.caption.toString(), column.alignment);
    }

    ResultRowModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

TEST_F(ModelFixture, ShowsCaptionSubItemsAndCheckMark)
{
    // SetRows takes the whole vector at once; the later asserts read captions, sizes and locations
    // back by row and column.
    model.SetRows({Row(u"a.txt"_s, u"1 KB"_s), Row(u"b.txt"_s, u"2 KB"_s)});
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), u"b.txt"_s);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), u"2 KB"_s);
    // The test expects the size in column 2 and the location in column 4, with the caption in
    // column 0.
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), u"/data"_s);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Unchecked);
    // Only column 0 carries a check state; other columns return an invalid QVariant for that role,
    // and only column 0 is user-checkable.
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), u"Date Modified"_s);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
}

TEST_F(ModelFixture, ChecksRowsThroughTheCheckStateRoleOfTheFirstColumnOnly)
{
    model.SetRows({Row(u"a"_s, {}), Row(u"b"_s, {}), Row(u"c"_s, {})});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    // A check on any column but 0, or a write to any other role, returns false and emits nothing,
    // so exactly two dataChanged signals are seen.
    EXPECT_FALSE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 0), u"x"_s, Qt::DisplayRole));
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(model.CheckedCount(), 2);
    EXPECT_TRUE(model.RowAt(2).checked);
    // SetChecked changes the row's flag directly, so CheckedCount drops from 2 to 1.
    model.SetChecked(2, false);
    EXPECT_EQ(model.CheckedCount(), 1);
}

TEST_F(ModelFixture, FillsInOneResetWithoutPerRowSignals)
{
    std::vector<ResultRow> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back(Row(QString::number(i), {}));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A bulk fill must arrive as one modelReset with no rowsInserted, so a view redraws once even
    // for 1000 rows.
    model.SetRows(std::move(rows));
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(inserted.size(), 0);
    EXPECT_EQ(model.rowCount(), 1000);
    model.AppendRow(Row(u"last"_s, {}));
    model.RemoveRowAt(0);
    // Row 5000 does not exist, so this removal is ignored: 1000 + 1 appended - 1 removed leaves
    // 1000, with "last" at index 999.
    model.RemoveRowAt(5000);
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.RowAt(999).caption, u"last"_s);
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelFixture, SortKeepsTheSelectionOnItsRows)
{
    // Two rows share the caption "a" and differ only by location. Row 0 ("c") is selected and row
    // 3 ("/x/a") is current, so both must follow their rows when the order changes.
    model.SetRows({Row(u"c"_s, {}), Row(u"a"_s, {}), Row(u"b"_s, {}), Row(u"a"_s, {}, u"/x"_s)});
    QItemSelectionModel selection(&model);
    selection.select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);

    // The comparator returns a three-way int, not a bool. After the sort the order is a(/data),
    // a(/x), b, c, so the current index moves from 3 to 1 and the selection moves from 0 to 3.
    model.SortRows([](const ResultRow &a, const ResultRow &b) {
        return QString::compare(a.caption, b.caption);
    });
    // Stable: the two "a" rows keep their order.
    EXPECT_EQ(model.RowAt(0).FullPath(), u"/data/a"_s);
    EXPECT_EQ(model.RowAt(1).FullPath(), u"/x/a"_s);
    EXPECT_EQ(selection.currentIndex().row(), 1);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().row(), 3);

    // The callback reorders the model's vector itself. Reversing gives c, b, /x/a, /data/a, so the
    // current row ends at 2 and "c" at 0.
    model.SortRowsInPlace(
        [](std::vector<ResultRow> &rows) { std::reverse(rows.begin(), rows.end()); });
    EXPECT_EQ(model.RowAt(0).caption, u"c"_s);
    EXPECT_EQ(selection.currentIndex().row(), 2);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().front().row(), 0);
}
