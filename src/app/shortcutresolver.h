#pragma once

#include "core/prompt.h"

#include <QString>
#include <optional>

namespace quarrix {

/// What a path given to the window (on the command line, by a drop) stands for.
class ShortcutResolver
{
public:
    /// A shortcut (".lnk", any case) stands for its target, taken as the shortcut names
    /// it; any other path for itself. A shortcut that cannot be read is shown through
    /// the prompt with the reader's message, and gives nothing.
    static std::optional<QString> Resolve(const QString &path, Prompt &prompt);
};

} // namespace quarrix
