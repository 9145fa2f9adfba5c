/*
 * Passes the file and its backup name from PathHelpers::BackupFileName to
 * platform::KeepOldContent.
 */
#include "commands/backupcopy.h"

#include "core/pathhelpers.h"
#include "platform/filetransfer.h"

namespace quarrix {

bool BackupCopy::Make(const QString &path, QString *error)
{
    return platform::KeepOldContent(path, PathHelpers::BackupFileName(path), error);
}

} // namespace quarrix
