#include "app/shortcutresolver.h"

#include "core/pathhelpers.h"
#include "shell/kelshelllink.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

std::optional<QString> ShortcutResolver::Resolve(const QString &path, Prompt &prompt)
{
    if (PathHelpers::ExtractFileExt(path).toLower() != u".lnk"_s)
        return path;
    TKelShellLink link;
    link.SetFileName(path);
    try {
        link.Read();
    } catch (const EKelShellLink &error) {
        prompt.Ask(path + u"\n"_s + error.Message(), PromptButton::Ok, PromptIcon::Warning);
        return std::nullopt;
    }
    return link.Target();
}

} // namespace quarrix
