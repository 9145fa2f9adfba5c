/*
 * Moves state between widgets and the store's records: a combo box's items and current text as
 * THistoryList, and a tree view's column widths as ints indexed by column.
 */
#include "settings/widgets/controlstateadapter.h"

#include "settings/widgets/combohistory.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeView>

namespace quarrix {

THistoryList ControlStateAdapter::HistoryOf(const QComboBox *field)
{
    return THistoryList{ComboHistory::Items(field), field->currentText()};
}

void ControlStateAdapter::ApplyHistory(QComboBox *field, const THistoryList &history, bool showText)
{
    ComboHistory::SetItems(field, history.Items);
    // SetItems keeps the old text, so without showText the field still shows what it showed
    // before.
    if (showText)
        field->setEditText(history.Text);
}

QList<int> ControlStateAdapter::ColumnWidthsOf(const QTreeView *view)
{
    QList<int> widths;
    for (int column = 0; column < view->header()->count(); ++column)
        widths.append(view->columnWidth(column));
    return widths;
}

void ControlStateAdapter::ApplyColumnWidths(QTreeView *view, const QList<int> &widths)
{
    // Only columns present in both are set. For example, three widths on a five-column view set
    // columns 0 to 2, and the rest keep their widths.
    for (int column = 0; column < std::min<int>(int(widths.size()), view->header()->count());
         ++column)
        view->setColumnWidth(column, widths[column]);
}

} // namespace quarrix
