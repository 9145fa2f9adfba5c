#pragma once

#include <QStringList>

#include <functional>

class QAction;
class QMenu;

namespace quarrix {

/// Moves the captions of a menu's top-level items between the menu and the stored menu
/// list. A separator is kept as the caption "-", as menus have always written it.
class MenuAdapter
{
public:
    static QStringList CaptionsOf(const QMenu *menu);
    /// Removes the menu's top-level items (deleting those it owns) and adds one item
    /// per caption, owned by the menu, whose choice calls `onClick` with the item.
    static void ApplyCaptions(QMenu *menu, const QStringList &captions,
                              const std::function<void(QAction *)> &onClick);
};

} // namespace quarrix
