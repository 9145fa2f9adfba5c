#include "commands/filerestore.h"

#include "core/pathhelpers.h"
#include "platform/fileops.h"
#include "platform/filetransfer.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool IsRegularFile(const QString &path)
{
    const auto status = platform::StatusOf(path);
    return status && status->isRegularFile;
}

// Brings the moved-aside backup back to its name; should even that fail, the error
// names the temporary file that still holds it.
bool PutBackupBack(const QString &temporary, const QString &backup, QString *error)
{
    if (platform::RenameReplacing(temporary, backup))
        return false;
    return Fail(error, u"The backup copy was left in "_s + temporary + u'.');
}

} // namespace

bool FileRestore::Restore(const QString &path, QString *error)
{
    const QString file = platform::LinkTarget(path);
    const QString backup = PathHelpers::BackupFileName(path);
    if (!IsRegularFile(file) || !IsRegularFile(backup))
        return Fail(error, u"The file or its backup copy does not exist."_s);
    if (!platform::IsWritableByUser(file))
        return Fail(error, u"The file is read-only."_s);

    const QString folder = QFileInfo(file).absolutePath();
    const QString temporary = platform::CreateUniqueFile(folder, u".quarrix-restore-"_s, error);
    if (temporary.isEmpty())
        return false;
    if (!platform::RenameReplacing(backup, temporary, error)) {
        platform::RemoveFile(temporary);
        return false;
    }
    if (!platform::CopyFileReplacing(file, backup, error) ||
        !platform::RenameReplacing(temporary, file, error))
        return PutBackupBack(temporary, backup, error);
    platform::SyncDirectory(folder);
    return true;
}

bool FileRestore::RestoreRow(RowList &rows, int index, Prompt &prompt,
                             const std::function<void(ResultRow &row)> &refreshRow)
{
    if (index < 0 || index >= rows.Count())
        return false;
    if (!Restore(rows.At(index).FullPath())) {
        prompt.Ask(u"Restore failed."_s, PromptButton::Ok, PromptIcon::Error);
        return false;
    }
    ResultRow row = rows.At(index);
    if (refreshRow)
        refreshRow(row);
    rows.Update(index, row);
    return true;
}

} // namespace quarrix
