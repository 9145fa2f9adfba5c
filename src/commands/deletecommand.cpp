/*
 * Implements the delete job for FileLoop. Each agreed file is moved to the trash or removed,
 * depending on the setting read at that moment. Where a trashed file went is kept by path until
 * the loop takes it for the journal. DeleteRow wraps one row in its own single-file list and
 * journaled run.
 */
#include "commands/deletecommand.h"

#include "commands/plainrowlist.h"
#include "platform/filetransfer.h"
#include "platform/trash.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

QString DeleteQuestion(const QString &path)
{
    return u"Do you want to delete \""_s + path + u"\"?"_s;
}

} // namespace

DeleteCommand::DeleteCommand(SettingsSource settings) : m_settings(std::move(settings)) {}

QString DeleteCommand::Question(const QString &path) const
{
    return DeleteQuestion(path);
}

bool DeleteCommand::PromptEnabled() const
{
    return m_settings().promptBeforeDeletingFiles;
}

FileOutcome DeleteCommand::Process(ResultRow &, const QString &path, QString *error)
{
    QString trashedAs;
    // trashedAs stays empty unless the file went to the trash; the row argument is not used.
    if (!DeleteFile(path, m_settings().useRecycleBinWhenDeletingFiles, error, &trashedAs))
        return FileOutcome::Failed;
    if (!trashedAs.isEmpty())
        m_trashedAs.insert(path, trashedAs);
    return FileOutcome::DoneRowRemoved;
}

QString DeleteCommand::TakeTrashedAs(const QString &path)
{
    // QHash::take removes the entry and returns an empty string for an unknown path, so each
    // location is handed out once.
    return m_trashedAs.take(path);
}

std::optional<JournalPlan> DeleteCommand::PlanFor(const QString &) const
{
    // The journal action follows the setting at planning time; the plan's second part is left
    // empty.
    return JournalPlan{
        m_settings().useRecycleBinWhenDeletingFiles ? RunAction::Trash : RunAction::Delete, {}};
}

QStringList DeleteCommand::JournalOptions() const
{
    return {u"UseRecycleBinWhenDeletingFiles="_s +
            (m_settings().useRecycleBinWhenDeletingFiles ? u'1' : u'0')};
}

QString DeleteCommand::StatusText(const FileLoopTotals &totals)
{
    return FileLoop::StatusText(totals, u"deleted"_s);
}

bool DeleteCommand::DeleteFile(const QString &path, bool useTrash, QString *error,
                               QString *trashedAs)
{
    return useTrash ? platform::MoveToTrash(path, error, trashedAs)
                    : platform::RemoveFile(path, error);
}

bool DeleteCommand::DeleteRow(RowList &rows, int index, Prompt &prompt,
                              const DeleteSettings &settings, const QString &startFolders)
{
    if (index < 0 || index >= rows.Count())
        return false;
    // A copy, so checking it here does not change the caller's row.
    ResultRow row = rows.At(index);
    if (settings.promptBeforeDeletingFiles &&
        prompt.Ask(DeleteQuestion(row.FullPath()), PromptButton::Yes | PromptButton::No) != mrYes)
        return false;
    // A run of its own of one file, journaled as every delete run is, so that it can be
    // undone; the question is asked already.
    row.checked = true;
    PlainRowList one({row});
    // Prompting is off in this command because DeleteRow has asked already; only the trash choice
    // is carried over.
    DeleteCommand command([useTrash = settings.useRecycleBinWhenDeletingFiles] {
        return DeleteSettings{false, useTrash};
    });
    RunJournal journal(u"delete"_s, startFolders, command.JournalOptions());
    FileLoopHooks hooks;
    hooks.journal = &journal;
    // Anything but exactly one file done, such as a failure, leaves the row in place.
    if (FileLoop::Run(one, command, prompt, hooks).done != 1)
        return false;
    rows.Remove(index);
    return true;
}

} // namespace quarrix
