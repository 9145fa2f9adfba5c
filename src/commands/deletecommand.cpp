#include "commands/deletecommand.h"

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
    return DeleteFile(path, m_settings().useRecycleBinWhenDeletingFiles, error)
               ? FileOutcome::DoneRowRemoved
               : FileOutcome::Failed;
}

QString DeleteCommand::StatusText(const FileLoopTotals &totals)
{
    return FileLoop::StatusText(totals, u"deleted"_s);
}

bool DeleteCommand::DeleteFile(const QString &path, bool useTrash, QString *error)
{
    return useTrash ? platform::MoveToTrash(path, error) : platform::RemoveFile(path, error);
}

bool DeleteCommand::DeleteRow(RowList &rows, int index, Prompt &prompt,
                              const DeleteSettings &settings)
{
    if (index < 0 || index >= rows.Count())
        return false;
    const QString path = rows.At(index).FullPath();
    if (settings.promptBeforeDeletingFiles &&
        prompt.Ask(DeleteQuestion(path), PromptButton::Yes | PromptButton::No) != mrYes)
        return false;
    if (!DeleteFile(path, settings.useRecycleBinWhenDeletingFiles))
        return false;
    rows.Remove(index);
    return true;
}

} // namespace quarrix
