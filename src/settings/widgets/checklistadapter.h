#pragma once

#include "settings/controlstate.h"

#include <QList>

class QListWidget;

namespace quarrix {

/// Moves the items of a list of checkable entries (a QListWidget) and their checks
/// between the widget and the stored check list.
class CheckListAdapter
{
public:
    /// The items in list order; only a fully checked item counts as checked.
    static QList<TCheckListItem> ItemsOf(const QListWidget *list);
    /// Replaces the list's items by checkable items with the given texts and checks.
    static void ApplyItems(QListWidget *list, const QList<TCheckListItem> &items);
};

} // namespace quarrix
