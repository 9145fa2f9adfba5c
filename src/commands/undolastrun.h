#pragma once

#include "commands/rowlist.h"
#include "commands/runundo.h"
#include "core/prompt.h"
#include "settings/optionsrecord.h"

namespace quarrix {

/// The window's "Undo Last Run...": asks about the newest run not yet undone (its
/// summary in the question), undoes it, tells about files left alone and refreshes the
/// rows of the files it put back.
class UndoLastRun
{
public:
    /// Returns the status text for the window; empty when nothing was done. A row put
    /// back is made afresh from its file by the options, keeping its hits count and
    /// check mark.
    static QString Run(Prompt &prompt, RowList &rows, const TOptionsRecord &options);
};

} // namespace quarrix
