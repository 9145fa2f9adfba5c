#pragma once

#include <QByteArray>
#include <QIODevice>
#include <optional>

namespace quarrix {

/// The icons held by an icon file (.ico: one icon of one or more images) or by a PE
/// file (each RT_GROUP_ICON resource is one icon, its images RT_ICON resources). Each
/// icon is given as the bytes of a whole .ico file, which the desktop's image readers
/// load. Reads are bounded by the device and by size limits of their own, so damaged
/// or hostile files give no icon, never a read past their end.
class FileIconReader
{
public:
    /// The number of icons the file on the (open, random-access) device holds.
    static int Count(QIODevice &device);
    /// The icon of the index as .ico bytes; nothing when there is no such icon.
    static std::optional<QByteArray> IconAt(QIODevice &device, int index);
};

} // namespace quarrix
