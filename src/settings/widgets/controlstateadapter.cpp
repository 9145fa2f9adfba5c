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
    if (showText)
        field->setEditText(history.Text);
}

TFormPlacement ControlStateAdapter::PlacementOf(const QWidget *window)
{
    // The normal bounds are kept also while the window is maximized or minimized, so it
    // comes back to them when restored.
    const QRect bounds =
        window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    TFormPlacement placement;
    placement.Left = bounds.left();
    placement.Top = bounds.top();
    placement.Width = bounds.width();
    placement.Height = bounds.height();
    placement.WindowState = window->isMaximized()   ? wsMaximized
                            : window->isMinimized() ? wsMinimized
                                                    : wsNormal;
    return placement;
}

void ControlStateAdapter::ApplyPlacement(QWidget *window, const TFormPlacement &placement)
{
    if (placement.Width > 0 && placement.Height > 0)
        window->setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    // A window is never restored minimized: it would start out of sight.
    window->setWindowState(placement.WindowState == wsMaximized ? Qt::WindowMaximized
                                                                : Qt::WindowNoState);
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
    for (int column = 0; column < std::min<int>(int(widths.size()), view->header()->count());
         ++column)
        view->setColumnWidth(column, widths[column]);
}

} // namespace quarrix
