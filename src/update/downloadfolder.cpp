/*
 * Picks the folder for downloaded installations under the user's generic data location. It prefers
 * an existing or newly made user-only "Downloaded Installations" folder, then an existing "Temp"
 * folder, and otherwise the system temporary folder. The Temp folder is never created here.
 */
#include "update/downloadfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

bool IsFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// Creates the folder for the user alone; its parents are made with the usual rights.
bool MakeUserOnlyFolder(const QString &path)
{
    const QFileInfo info(path);
    // mkdir returns false for a folder that already exists, which is why DownloadFolder checks
    // IsFolder first.
    return QDir().mkpath(info.path()) &&
           QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString DownloadFolder()
{
    const QString programData =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/quarrix"_s;
    const QString installations = programData + u"/Downloaded Installations"_s;
    if (IsFolder(installations) || MakeUserOnlyFolder(installations))
        return installations;
    const QString temp = programData + u"/Temp"_s;
    if (IsFolder(temp))
        return temp;
    return QDir::tempPath();
}

} // namespace quarrix
