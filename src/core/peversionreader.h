#pragma once

#include <QIODevice>
#include <QString>
#include <array>
#include <optional>

namespace quarrix {

/// Reader of the fixed file version in the version resource of a PE file (Windows
/// programs and libraries, 32 and 64 bits). It follows DOS header, PE header, section
/// table and resource directory to the first RT_VERSION resource and reads its
/// VS_FIXEDFILEINFO. Every read is a bounded seek and read inside the device; the
/// resource tree is walked exactly three levels deep, so a malformed file can neither
/// make it read past its end nor loop. Anything that is not such a PE file has no version.
class PeVersionReader
{
public:
    /// The four 16-bit parts of the file version, most significant first.
    using FileVersion = std::array<quint16, 4>;

    /// The file version of the PE file on the (open, random-access) device.
    static std::optional<FileVersion> Read(QIODevice &device);
    /// The version as "%u.%u.%u.%u" ("1.2.17.0").
    static QString Text(const FileVersion &version);
};

} // namespace quarrix
