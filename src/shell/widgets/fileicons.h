#pragma once

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace quarrix {

/// The icons of a file as the desktop shows them: those an icon file or a program file
/// holds (read by FileIconReader), and for any other file the icon theme's icon of its
/// type.
class FileIcons
{
public:
    /// How many icons the file has; 0 for a missing file or one without icons.
    static int Count(const QString &fileName);
    /// The icon of the index; a null icon when there is none.
    static QIcon Icon(const QString &fileName, int index);
    /// The icon's image as file bytes (.ico, or .png for a theme icon); empty when none.
    static QByteArray ImageBytes(const QString &fileName, int index);
};

} // namespace quarrix
