#pragma once

#include "settings/controlstate.h"

#include <QList>

class QComboBox;
class QTreeView;

namespace quarrix {

/// Moves the state the settings store keeps (histories, placements, column widths)
/// between its plain records and the widgets.
class ControlStateAdapter
{
public:
    static THistoryList HistoryOf(const QComboBox *field);
    /// Replaces the field's history; its text too when `showText`.
    static void ApplyHistory(QComboBox *field, const THistoryList &history, bool showText);

    static QList<int> ColumnWidthsOf(const QTreeView *view);
    static void ApplyColumnWidths(QTreeView *view, const QList<int> &widths);
};

} // namespace quarrix
