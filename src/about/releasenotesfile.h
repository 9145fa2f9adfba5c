#pragma once

#include <QString>

namespace quarrix {

/// The program's release notes: the text file named like the program with the
/// extension ".txt" beside it (as in the build folder), else the installed copy
/// `<prefix>/share/doc/<name>/<name>.txt` for a program in `<prefix>/bin`. Empty when
/// neither exists.
QString ReleaseNotesFile(const QString &programFile);

} // namespace quarrix
