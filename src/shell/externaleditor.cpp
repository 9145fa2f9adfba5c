#include "shell/externaleditor.h"

#include "core/pathhelpers.h"
#include "shell/kelappexec.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

Outcome ExternalEditor::Open(TKelAppExec &launcher, const QString &editorPath,
                             const QString &fileName)
{
    // Without a program name the launcher takes its first parameter as the program: the
    // file to edit would be run.
    if (PathHelpers::ExtractFileName(editorPath).isEmpty())
        return Outcome::Failure(
            u"start the editor for %1: no editor program is set"_s.arg(fileName));
    launcher.Clear();
    launcher.SetExeName(PathHelpers::ExtractFileName(editorPath));
    launcher.SetExePath(PathHelpers::ExtractFilePath(editorPath));
    launcher.ExeParams().append(u'"' + fileName + u'"');
    try {
        launcher.Execute();
    } catch (const EKelAppExec &error) {
        return Outcome::Failure(
            u"start the editor %1 for %2: %3"_s.arg(editorPath, fileName, error.Message()));
    }
    return Outcome::Success();
}

} // namespace quarrix
