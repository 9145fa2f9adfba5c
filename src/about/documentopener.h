#pragma once

#include <QUrl>
#include <functional>

namespace quarrix {

/// Opens a file or an address with the program the desktop associates with it; false
/// when the desktop has no handler for it. Replaced by a script in tests.
using DocumentOpener = std::function<bool(const QUrl &)>;

} // namespace quarrix
