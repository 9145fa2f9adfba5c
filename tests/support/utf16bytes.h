#pragma once

#include <QByteArray>
#include <QString>

namespace quarrix::test {

/// The text as a UTF-16 file holds it: its byte-order mark, then each unit in order.
inline QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

} // namespace quarrix::test
