#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <optional>

namespace quarrix {

/// Bounded little-endian reads at offsets of a byte buffer: every read checks that it
/// lies wholly inside the buffer and yields nothing otherwise, so a parser of outside
/// data built on it cannot read past its input whatever lengths and offsets it meets.
class LittleEndianView
{
public:
    explicit LittleEndianView(QByteArrayView bytes) : m_bytes(bytes) {}

    qint64 Size() const { return m_bytes.size(); }
    bool Contains(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= Size() && length <= Size() - offset;
    }
    /// The bytes [offset, offset + length), or nothing when they are not all inside.
    std::optional<QByteArrayView> Bytes(qint64 offset, qint64 length) const
    {
        if (!Contains(offset, length))
            return std::nullopt;
        return m_bytes.sliced(offset, length);
    }
    /// The bytes from the offset up to the first NUL byte, which must lie inside.
    std::optional<QByteArrayView> BytesUntilNul(qint64 offset) const
    {
        const std::optional<QByteArrayView> rest = Bytes(offset, Size() - offset);
        const qsizetype end = rest ? rest->indexOf('\0') : -1;
        if (end < 0)
            return std::nullopt;
        return rest->first(end);
    }
    /// The UTF-16 text from the offset up to the first zero unit, which must lie inside.
    std::optional<QString> Utf16UntilNul(qint64 offset) const
    {
        QString text;
        for (qint64 at = offset;; at += 2) {
            const std::optional<quint16> unit = U16At(at);
            if (!unit)
                return std::nullopt;
            if (*unit == 0)
                return text;
            text.append(QChar(*unit));
        }
    }
    std::optional<quint8> U8At(qint64 offset) const { return At<quint8>(offset); }
    std::optional<quint16> U16At(qint64 offset) const { return At<quint16>(offset); }
    std::optional<quint32> U32At(qint64 offset) const { return At<quint32>(offset); }
    std::optional<quint64> U64At(qint64 offset) const { return At<quint64>(offset); }

private:
    template <typename T> std::optional<T> At(qint64 offset) const
    {
        if (!Contains(offset, qint64(sizeof(T))))
            return std::nullopt;
        return qFromLittleEndian<T>(m_bytes.data() + offset);
    }

    QByteArrayView m_bytes;
};

/// Appends a value in little-endian byte order (for writers of such formats).
template <typename T> void AppendLittleEndian(QByteArray &bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

} // namespace quarrix
