#pragma once

#include "core/prompt.h"

#include <QStringList>

namespace quarrix {

/// What an earlier run of either program left half done when it was killed: a file
/// rewritten in place, a restore part-way, a temporary file. Both programs put it back
/// when they start, before they touch any file.
class InterruptedWork
{
public:
    /// Puts back every file whose rewrite or restore did not complete and removes the
    /// leftovers of new files. With `askFirst` the user is asked before any file is put
    /// back (No leaves the files as they are and drops the old contents kept for them).
    /// Returns one line per file put back, or that could not be put back, to show.
    static QStringList PutBack(Prompt *askFirst = nullptr);
};

} // namespace quarrix
