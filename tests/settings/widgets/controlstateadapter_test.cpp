#include "settings/widgets/controlstateadapter.h"

#include <QComboBox>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ControlStateAdapter;
using quarrix::THistoryList;

// A history comes back with its entries in order; its text only when asked for.
TEST(ControlStateAdapterTest, HistoryRoundTripsThroughTheField)
{
    QComboBox field;
    field.setEditable(true);
    const THistoryList stored{{u"c:/one"_s, u"two"_s, u"three"_s}, u"typed"_s};
    ControlStateAdapter::ApplyHistory(&field, stored, false);
    EXPECT_EQ(ControlStateAdapter::HistoryOf(&field).Items, stored.Items);
    EXPECT_TRUE(field.currentText().isEmpty());
    ControlStateAdapter::ApplyHistory(&field, stored, true);
    const THistoryList shown = ControlStateAdapter::HistoryOf(&field);
    EXPECT_EQ(shown.Items, stored.Items);
    EXPECT_EQ(shown.Text, u"typed"_s);
}

// Stored widths set the columns the view has; more widths than columns set those only.
TEST(ControlStateAdapterTest, ColumnWidthsApplyToTheColumnsThereAre)
{
    QStandardItemModel model(0, 3);
    QTreeView view;
    view.setModel(&model);
    ControlStateAdapter::ApplyColumnWidths(&view, {40, 50, 60, 70});
    EXPECT_EQ(ControlStateAdapter::ColumnWidthsOf(&view), (QList<int>{40, 50, 60}));
    ControlStateAdapter::ApplyColumnWidths(&view, {90});
    EXPECT_EQ(ControlStateAdapter::ColumnWidthsOf(&view), (QList<int>{90, 50, 60}));
}
