#pragma once

#include "core/exception.h"

#include <QString>

namespace quarrix {

class TKelAppExec;

/// Opening a file in the external editor, as the main window's Edit command does when
/// the internal editor is off.
class ExternalEditor
{
public:
    /// Clears the launcher, gives it the editor's file name and folder from
    /// `editorPath` and one parameter, the file's path in double quotes (which reaches
    /// the editor as the path itself, one argument), and starts it without waiting.
    /// The editor runs in its own folder; this program's current directory stays. A
    /// failed start is returned with the launcher's message, for the caller to show or
    /// to drop; so is an `editorPath` that names no program (empty, or a folder), which
    /// would make the launcher run the file itself.
    static Outcome Open(TKelAppExec &launcher, const QString &editorPath, const QString &fileName);
};

} // namespace quarrix
