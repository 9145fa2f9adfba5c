#pragma once

#include <QByteArray>
#include <QString>

namespace quarrix {

/// What the update list publishes for one program: the values of its section, each the
/// 64-bit build's key when that is present and not empty, else the plain key.
struct TUpdateListEntry
{
    QString DownloadFileURL;
    QString ReadmeFileURL;
    QString UpdatePageURL;
    QString Version;
    QString MD5Hash;
    QString SHA1Hash;
    QString SHA256Hash;
};

/// Reads the section named `section` of an update list in INI form (`[section]` headers,
/// `key=value` lines, `;` comments). Section and key names compare without regard to
/// case, the first occurrence of a key counts, and values lose surrounding blanks and one
/// pair of enclosing quotes. A list without that section gives an entry with every value
/// empty. Never reads past `text`.
TUpdateListEntry ReadUpdateList(const QByteArray &text, const QString &section);

/// The name the update list knows this program by: the executable's file name up to its
/// first ".".
QString ApplicationBaseName(const QString &executablePath);

/// Whether `published` is newer than `running`: an ordinal comparison of the texts, code
/// unit by code unit, a proper prefix being the smaller. An empty published version is
/// never newer.
bool IsNewerVersion(const QString &running, const QString &published);

} // namespace quarrix
