#pragma once

#include "core/exception.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace quarrix {

/// What the program's own properties window shows of one file when no file manager
/// shows it: the entry itself is described (a link as a link, with its target), its
/// type by content and name.
struct FileProperties
{
    QString name;
    QString folder;
    qint64 size = 0;
    /// The size as the result list shows it ("1,269 KB").
    QString sizeText;
    QDateTime modified;
    QDateTime accessed;
    QDateTime changed;
    /// The type letter and the nine permission letters ("-rw-r--r--", "drwxr-xr-x");
    /// set-user, set-group and sticky bits show as s/S and t/T.
    QString permissionsText;
    /// The permission bits in octal with a leading zero ("0644", "04755").
    QString permissionsOctal;
    QString owner;
    QString group;
    /// The MIME type's name ("text/plain") and its description.
    QString mimeType;
    QString mimeDescription;
    /// Where a symbolic link leads; empty for other entries.
    QString linkTarget;

    /// Reads the properties of the entry at `path`; the size text uses `locale`'s
    /// thousands separator. Fails, naming the path, when the entry cannot be read.
    static Result<FileProperties> Read(const QString &path,
                                       const QLocale &locale = QLocale::system());
};

} // namespace quarrix
