/*
 * Copies a QListWidget's rows into TCheckListItem records (text and fully-checked flag) and
 * rebuilds the rows from such records, keeping their order.
 */
#include "settings/widgets/checklistadapter.h"

#include <QListWidget>

namespace quarrix {

QList<TCheckListItem> CheckListAdapter::ItemsOf(const QListWidget *list)
{
    QList<TCheckListItem> items;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem *item = list->item(row);
        items.append({item->text(), item->checkState() == Qt::Checked});
    }
    return items;
}

void CheckListAdapter::ApplyItems(QListWidget *list, const QList<TCheckListItem> &items)
{
    list->clear();
    for (const TCheckListItem &stored : items) {
        // With the list as parent, the item is appended to it and owned by it. The clear above
        // deleted the old items.
        auto *item = new QListWidgetItem(stored.Text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(stored.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

} // namespace quarrix
