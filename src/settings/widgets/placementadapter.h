#pragma once

#include "settings/controlstate.h"

class QWidget;

namespace quarrix {

/// Moves a window's placement (TFormPlacement) between the stored form and the window.
class PlacementAdapter
{
public:
    static TFormPlacement PlacementOf(const QWidget *window);
    static void ApplyPlacement(QWidget *window, const TFormPlacement &placement);
};

} // namespace quarrix
