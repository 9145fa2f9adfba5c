#pragma once

#include <QString>
#include <QStringView>

namespace quarrix {

/// Path pieces by the rules of the whole program: the name is what follows the last
/// "/", the extension is the name's part from its last "." onwards (dot included).
class PathHelpers
{
public:
    static constexpr QChar kDelimiter = u'/';

    /// Index of the last "/" of the path, or -1.
    static qsizetype LastDelimiter(QStringView path);
    /// The name after the last "/" (the whole path when there is none).
    static QString ExtractFileName(const QString &path);
    /// The path up to and including its last "/" (empty when there is none).
    static QString ExtractFilePath(const QString &path);
    /// The extension of the last component, dot included; empty when it has no ".".
    static QString ExtractFileExt(const QString &path);
    /// The path with one "/" at its end.
    static QString IncludeTrailingPathDelimiter(const QString &path);
    /// The path without one trailing "/" (the root "/" stays).
    static QString ExcludeTrailingPathDelimiter(const QString &path);
    /// The Location cell of a file: its folder without the trailing "/" ("" for "/").
    static QString LocationOf(const QString &path);
    /// The full path of a row: Location with "/" ensured, then the name.
    static QString JoinLocation(const QString &location, const QString &name);
    /// The name of a file's backup copy: "notes.txt" -> "notes.~txt", "Makefile" ->
    /// "Makefile.~", ".profile" -> ".~profile".
    static QString BackupFileName(const QString &path);
    /// Whether the path names a backup copy (its extension begins with ".~").
    static bool IsBackupFileName(const QString &path);
};

} // namespace quarrix
