#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quarrix {

/// The encodings a text file can have: chosen by its byte-order mark, else ANSI.
enum class TextEncoding
{
    Ansi,
    Utf8,
    Utf16LE,
    Utf16BE
};

/// Encoding selection and conversion of text file contents.
class TextCodec
{
public:
    /// Tests the first bytes in the order EF BB BF, FF FE, FE FF; anything else is ANSI.
    static TextEncoding DetectEncoding(QByteArrayView head);
    /// Number of bytes of the encoding's byte-order mark (0 for ANSI).
    static qsizetype BomLength(TextEncoding encoding);
    static QByteArray Bom(TextEncoding encoding);

    /// Decodes bytes that carry no byte-order mark. A trailing odd byte of UTF-16
    /// text decodes to U+FFFD.
    static QString Decode(QByteArrayView bytes, TextEncoding encoding);
    static void DecodeAppend(QByteArrayView bytes, TextEncoding encoding, QString &out);
    /// Encodes text without byte-order mark.
    static QByteArray Encode(QStringView text, TextEncoding encoding);
    static bool IsUtf16(TextEncoding encoding)
    {
        return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    }
};

} // namespace quarrix
