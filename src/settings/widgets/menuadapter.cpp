/*
 * Turns a menu's top-level actions into caption strings, writing "-" for a separator, and rebuilds
 * the menu from such a list.
 */
#include "settings/widgets/menuadapter.h"

#include <QAction>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

const QString kSeparatorCaption = u"-"_s;

} // namespace

QStringList MenuAdapter::CaptionsOf(const QMenu *menu)
{
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions.append(action->isSeparator() ? kSeparatorCaption : action->text());
    return captions;
}

void MenuAdapter::ApplyCaptions(QMenu *menu, const QStringList &captions,
                                const std::function<void(QAction *)> &onClick)
{
    menu->clear();
    for (const QString &caption : captions) {
        // Any caption equal to "-" becomes a separator, so an item with that text comes back as
        // one.
        if (caption == kSeparatorCaption) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(caption);
        // The action is the connection's context, so the connection ends when the next clear
        // deletes the action. The lambda holds its own copy of onClick.
        if (onClick)
            QObject::connect(action, &QAction::triggered, action,
                             [action, onClick] { onClick(action); });
    }
}

} // namespace quarrix
