#pragma once

#include "about/documentopener.h"

namespace quarrix {

/// The desktop's own opener (xdg-open or the desktop environment's equivalent).
DocumentOpener DesktopOpener();

} // namespace quarrix
