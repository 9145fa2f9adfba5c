#pragma once

#include "settings/registryhive.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace quarrix {

/// The byte forms of stored strings and DWORDs.
class RegistryData
{
public:
    /// UTF-16 little-endian code units followed by a terminating NUL.
    static QByteArray FromString(const QString &text);
    /// The text of string data, up to its first NUL (an odd last byte is ignored).
    static QString ToString(const QByteArray &data);
    /// Four little-endian bytes.
    static QByteArray FromDword(qint32 value);
    /// The value of DWORD data; nothing when the data is not four bytes long.
    static std::optional<qint32> ToDword(const QByteArray &data);
    /// A value's data as text: a string as stored, a DWORD as signed decimal, any other
    /// type (or DWORD data of another size) as the empty text.
    static QString ToText(const RegistryValue &value);
};

} // namespace quarrix
