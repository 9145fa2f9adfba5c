/*
 * Swaps a file with its backup copy after checking that both are regular files and that the file
 * is writable. The file's status decides between exchanging contents in place and exchanging the
 * two files by name. RestoreRow wraps Restore for one row of a RowList: it checks the index,
 * reports a failure through the prompt, and on success lets the caller refresh a copy of the row
 * before writing it back with Update.
 */
#include "commands/filerestore.h"

#include "core/pathhelpers.h"
#include "platform/fileops.h"
#include "platform/filetransfer.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Stores the message only when the caller asked for one, and returns false so that a check can
// fail in one statement.
bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Gives nothing when StatusOf gives none, or when the path names something other than a regular
// file, such as a folder.
std::optional<platform::FileStatus> RegularFileStatus(const QString &path)
{
    std::optional<platform::FileStatus> status = platform::StatusOf(path);
    if (status && !status->isRegularFile)
        status.reset();
    return status;
}

} // namespace

bool FileRestore::Restore(const QString &path, QString *error)
{
    // The link is followed first, so the swap acts on its target; the backup name is still derived
    // from the path as given.
    const QString file = platform::LinkTarget(path);
    const QString backup = PathHelpers::BackupFileName(path);
    const std::optional<platform::FileStatus> fileStatus = RegularFileStatus(file);
    const std::optional<platform::FileStatus> backupStatus = RegularFileStatus(backup);
    if (!fileStatus || !backupStatus)
        return Fail(error, u"The file or its backup copy does not exist."_s);
    if (!platform::IsWritableByUser(file))
        return Fail(error, u"The file is read-only."_s);
    // The file's status, read above, decides whether the contents are exchanged in place or the
    // two names are exchanged.
    if (platform::NeedsRewriteInPlace(*fileStatus))
        return platform::ExchangeContentsInPlace(file, backup, error);
    return platform::ExchangeFiles(file, backup, error);
}

bool FileRestore::RestoreRow(RowList &rows, int index, Prompt &prompt,
                             const std::function<void(ResultRow &row)> &refreshRow)
{
    // An index outside the list is refused before any file is touched, and no prompt is shown.
    if (index < 0 || index >= rows.Count())
        return false;
    // No error text is requested, so the prompt shows only the fixed message.
    if (!Restore(rows.At(index).FullPath())) {
        prompt.Ask(u"Restore failed."_s, PromptButton::Ok, PromptIcon::Error);
        return false;
    }
    // At gives a const reference, so a copy is refreshed and then written back through Update.
    ResultRow row = rows.At(index);
    if (refreshRow)
        refreshRow(row);
    rows.Update(index, row);
    return true;
}

} // namespace quarrix
