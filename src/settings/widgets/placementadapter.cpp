#include "settings/widgets/placementadapter.h"

#include <QWidget>

namespace quarrix {

TFormPlacement PlacementAdapter::PlacementOf(const QWidget *window)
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

void PlacementAdapter::ApplyPlacement(QWidget *window, const TFormPlacement &placement)
{
    if (placement.Width > 0 && placement.Height > 0)
        window->setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
    // A window is never restored minimized: it would start out of sight.
    window->setWindowState(placement.WindowState == wsMaximized ? Qt::WindowMaximized
                                                                : Qt::WindowNoState);
}

} // namespace quarrix
