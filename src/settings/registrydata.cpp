/*
 * Converts QString and qint32 to and from the little-endian byte forms of stored string and DWORD
 * data, and turns a value's data into text.
 */
#include "settings/registrydata.h"

#include "settings/registrytypes.h"

#include <QtEndian>

namespace quarrix {

QByteArray RegistryData::FromString(const QString &text)
{
    // One extra code unit stays zero as the terminator, so "ab" gives six bytes, the last two
    // zero.
    QByteArray data((text.size() + 1) * 2, '\0');
    qToLittleEndian<char16_t>(text.utf16(), text.size(), data.data());
    return data;
}

QString RegistryData::ToString(const QByteArray &data)
{
    // An odd byte count drops the last byte. The text ends at the first NUL, so an embedded NUL
    // cuts it short.
    const qsizetype units = data.size() / 2;
    QString text(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(data.constData(), units, text.data());
    const qsizetype end = text.indexOf(QChar(u'\0'));
    if (end >= 0)
        text.truncate(end);
    return text;
}

QByteArray RegistryData::FromDword(qint32 value)
{
    QByteArray data(4, Qt::Uninitialized);
    qToLittleEndian<qint32>(value, data.data());
    return data;
}

std::optional<qint32> RegistryData::ToDword(const QByteArray &data)
{
    if (data.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(data.constData());
}

QString RegistryData::ToText(const RegistryValue &value)
{
    switch (value.type) {
    case kRegSz:
    case kRegExpandSz:
        return ToString(value.data);
    case kRegDword:
        // The value is read as signed, so bytes FF FF FF FF give "-1".
        if (const std::optional<qint32> number = ToDword(value.data))
            return QString::number(*number);
        return {};
    default:
        return {};
    }
}

} // namespace quarrix
