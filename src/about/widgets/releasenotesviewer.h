#pragma once

#include "about/documentopener.h"

class QWidget;

namespace quarrix {

/// Opens the release notes with the desktop's program for text files; where the
/// desktop has none, shows them in a read-only window of the parent instead.
void OpenReleaseNotes(const QString &notesFile, const DocumentOpener &opener, QWidget *parent);

} // namespace quarrix
