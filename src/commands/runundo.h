#pragma once

#include "commands/runrecord.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quarrix {

/// What undoing a run came to.
struct UndoResult
{
    QStringList putBack;   ///< files given their old content, or brought back
    QStringList leftAlone; ///< "PATH: why" for each file not put back
    /// Files whose putting back failed (a write, a move): the run is not marked undone,
    /// so that it can be undone again once the cause is mended.
    int failed = 0;
    QString error; ///< the run could not be undone at all
};

/// Takes a replace or delete run back from its journal, file by file: a file as the run
/// left it gets its old content back (atomically, keeping its permissions, owner and
/// extended attributes), one as it was before needs nothing, one whose change was cut
/// short by a kill gets its old content from the kept copy, and a deleted file comes
/// back from the trash or from the journal's copy. A file changed since the run, or a
/// path taken by another file, is left alone. Undoing is not itself journaled.
class RunUndo
{
public:
    /// The newest run not yet undone; nothing when there is none.
    static std::optional<RunRecord> LastRun();
    /// The run of that id, whether or not it was undone.
    static std::optional<RunRecord> Find(const QString &id);
    /// "run ID (TIME): COMMAND in FOLDERS, N file(s)".
    static QString Summary(const RunRecord &run);
    /// Undoes the run and marks it undone, unless putting a file back failed. A file
    /// left alone by judgement (changed since the run, its copy gone) does not keep the
    /// run open: undoing it again would give the same answer. A pruned or undone run is
    /// refused.
    static UndoResult Undo(const RunRecord &run);
    /// The status text: "N file(s) put back", with " - M file(s) left alone".
    static QString StatusText(const UndoResult &result);
};

} // namespace quarrix
