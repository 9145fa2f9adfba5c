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
    /// The code unit at byte offset `at`: two bytes of UTF-16 text, else one byte.
    static char16_t UnitAt(QByteArrayView bytes, qsizetype at, TextEncoding encoding)
    {
        const auto byte = [bytes](qsizetype i) {
            return char16_t(static_cast<unsigned char>(bytes[i]));
        };
        switch (encoding) {
        case TextEncoding::Utf16LE:
            return char16_t(byte(at) | (byte(at + 1) << 8));
        case TextEncoding::Utf16BE:
            return char16_t((byte(at) << 8) | byte(at + 1));
        case TextEncoding::Ansi:
        case TextEncoding::Utf8:
            break;
        }
        return byte(at);
    }
    /// Whether text bytes (without byte-order mark) may be cut before byte `at` so that
    /// the two sides decode on their own to the text of the whole: never inside a
    /// character's bytes, nor between the two units of a surrogate pair. Bytes after the
    /// end of `bytes` count as not known yet, so a cut they could make wrong is none.
    static bool IsCharacterBoundary(QByteArrayView bytes, qsizetype at, TextEncoding encoding);
};

} // namespace quarrix
