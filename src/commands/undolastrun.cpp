/*
 * Undoes the newest recorded run after the user confirms it, then rebuilds the rows of the files
 * it put back and warns about files left alone or an error. RefreshRows matches rows to those
 * files by full path and replaces each one with a row made afresh.
 */
#include "commands/undolastrun.h"

#include "commands/resultrowfactory.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

void RefreshRows(RowList &rows, const QStringList &paths, const TOptionsRecord &options)
{
    const QSet<QString> touched(paths.begin(), paths.end());
    ResultRowFactory factory(options);
    for (int i = 0; i < rows.Count(); ++i) {
        const ResultRow &old = rows.At(i);
        if (!touched.contains(old.FullPath()))
            continue;
        // The hits count is passed on from the old row, not counted again.
        ResultRow row = factory.MakeRow(old.FullPath(), old.subItems[siHitsCount]);
        row.checked = old.checked;
        rows.Update(i, row);
    }
}

} // namespace

QString UndoLastRun::Run(Prompt &prompt, RowList &rows, const TOptionsRecord &options)
{
    const std::optional<RunRecord> run = RunUndo::LastRun();
    if (!run) {
        prompt.Ask(u"There is no run to undo."_s, PromptButton::Ok, PromptIcon::Information);
        return {};
    }
    // Any answer but Yes leaves everything as it was.
    if (prompt.Ask(u"Do you want to undo the last "_s + RunUndo::Summary(*run) + u'?',
                   PromptButton::Yes | PromptButton::No, PromptIcon::Question) != mrYes)
        return {};
    const UndoResult result = RunUndo::Undo(*run);
    RefreshRows(rows, result.putBack, options);
    // Files left alone and any error are shown together in one warning.
    QStringList problems = result.leftAlone;
    if (!result.error.isEmpty())
        problems.append(result.error);
    if (!problems.isEmpty())
        prompt.Ask(problems.join(u'\n'), PromptButton::Ok, PromptIcon::Warning);
    return RunUndo::StatusText(result);
}

} // namespace quarrix
