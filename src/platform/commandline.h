#pragma once

#include <QStringList>

namespace quarrix::platform {

/// The program's arguments exactly as it got them, the program's name first. An
/// argument that is not valid UTF-8 keeps its bytes (decoded as the ANSI code page
/// decodes them), so a path given on the command line names the same file;
/// QCoreApplication::arguments() would replace such bytes.
QStringList CommandLineArguments(int argc, const char *const *argv);

} // namespace quarrix::platform
