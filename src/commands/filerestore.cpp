#include "commands/filerestore.h"

#include "core/pathhelpers.h"
#include "core/textfile.h"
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

std::optional<platform::FileStatus> RegularFileStatus(const QString &path)
{
    std::optional<platform::FileStatus> status = platform::StatusOf(path);
    if (status && !status->isRegularFile)
        status.reset();
    return status;
}

// A file with several names, or one whose owner and group a new file could not take,
// must keep its inode: the two contents and times are swapped instead of the names. A
// failed step puts the file's own bytes back.
bool SwapContents(const QString &file, const platform::FileStatus &fileStatus,
                  const QString &backup, const platform::FileStatus &backupStatus, QString *error)
{
    const std::optional<QByteArray> fileBytes = TextFile::ReadBytes(file, error);
    const std::optional<QByteArray> backupBytes =
        fileBytes ? TextFile::ReadBytes(backup, error) : std::nullopt;
    if (!backupBytes)
        return false;
    if (!platform::WriteFileInPlace(file, *backupBytes, error) ||
        !platform::WriteFileReplacing(backup, *fileBytes, error)) {
        platform::WriteFileInPlace(file, *fileBytes);
        return false;
    }
    platform::SetModifiedTime(file, backupStatus.modifiedMsecsSinceEpoch);
    platform::SetModifiedTime(backup, fileStatus.modifiedMsecsSinceEpoch);
    return true;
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
    const std::optional<platform::FileStatus> fileStatus = RegularFileStatus(file);
    const std::optional<platform::FileStatus> backupStatus = RegularFileStatus(backup);
    if (!fileStatus || !backupStatus)
        return Fail(error, u"The file or its backup copy does not exist."_s);
    if (!platform::IsWritableByUser(file))
        return Fail(error, u"The file is read-only."_s);
    if (platform::NeedsRewriteInPlace(*fileStatus))
        return SwapContents(file, *fileStatus, backup, *backupStatus, error);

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
