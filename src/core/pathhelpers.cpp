/*
 * Splits "/"-separated paths at their last delimiter and builds them back. Name, folder and
 * extension come from LastDelimiter and the last ".". LocationOf and JoinLocation convert between
 * a path and its folder cell, and the backup helpers put "~" before the extension.
 */
#include "core/pathhelpers.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

qsizetype PathHelpers::LastDelimiter(QStringView path)
{
    return path.lastIndexOf(kDelimiter);
}

QString PathHelpers::ExtractFileName(const QString &path)
{
    return path.mid(LastDelimiter(path) + 1);
}

QString PathHelpers::ExtractFilePath(const QString &path)
{
    return path.left(LastDelimiter(path) + 1);
}

QString PathHelpers::ExtractFileExt(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // The dot must lie in the last component: in "a.b/c" the dot at 1 comes before the "/" at 3,
    // so there is no extension.
    if (dot < 0 || dot < LastDelimiter(path))
        return {};
    return path.mid(dot);
}

QString PathHelpers::IncludeTrailingPathDelimiter(const QString &path)
{
    return path.endsWith(kDelimiter) ? path : path + kDelimiter;
}

QString PathHelpers::ExcludeTrailingPathDelimiter(const QString &path)
{
    return path.size() > 1 && path.endsWith(kDelimiter) ? path.chopped(1) : path;
}

QString PathHelpers::LocationOf(const QString &path)
{
    QString folder = ExtractFilePath(path);
    if (folder.endsWith(kDelimiter))
        folder.chop(1);
    return folder;
}

QString PathHelpers::JoinLocation(const QString &location, const QString &name)
{
    // The empty Location that LocationOf gives for "/etc" becomes "/" here, so "" and "etc" join
    // back to "/etc".
    return IncludeTrailingPathDelimiter(location) + name;
}

QString PathHelpers::BackupFileName(const QString &path)
{
    const QString ext = ExtractFileExt(path);
    if (ext.isEmpty())
        return path + u".~"_s;
    return path.left(path.size() - ext.size()) + u".~"_s + ext.mid(1);
}

bool PathHelpers::IsBackupFileName(const QString &path)
{
    return ExtractFileExt(path).startsWith(u".~"_s);
}

} // namespace quarrix
