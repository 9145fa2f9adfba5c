#include "about/widgets/releasenotesviewer.h"

#include "about/widgets/plaintextwindow.h"

namespace quarrix {

// Falls back to the built-in window when no opener is set or when the opener reports failure.
void OpenReleaseNotes(const QString &notesFile, const DocumentOpener &opener, QWidget *parent)
{
    if (!opener || !opener(QUrl::fromLocalFile(notesFile)))
        TPlainTextWindow::Open(notesFile, parent);
}

} // namespace quarrix
