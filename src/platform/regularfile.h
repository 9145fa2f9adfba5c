#pragma once

#include <QFile>

namespace quarrix::platform {

/// Opens the file named by `file` for reading when, and only when, it is a regular file
/// (links followed). A FIFO, device or socket is never left open, so a reader can never
/// block on one, and the test and the open act on the same file (no race between them).
/// `error` receives why the file could not be opened.
bool OpenRegularFileForReading(QFile &file, QString *error = nullptr);

} // namespace quarrix::platform
