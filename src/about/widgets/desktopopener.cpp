/*
 * Wraps the desktop's URL handler as a document opener that reports success.
 */
#include "about/widgets/desktopopener.h"

#include <QDesktopServices>

namespace quarrix {

DocumentOpener DesktopOpener()
{
    return [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
}

} // namespace quarrix
