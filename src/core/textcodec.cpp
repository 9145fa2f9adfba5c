/*
 * Detects a text file's encoding from its byte-order mark and converts between bytes and text.
 * UTF-16 in either byte order is handled here unit by unit, while ANSI and UTF-8 go to the
 * platform's code-page routines. IsCharacterBoundary tells callers where byte data may be split so
 * that each piece decodes on its own.
 */
#include "core/textcodec.h"

#include "platform/codepage.h"

namespace quarrix {

TextEncoding TextCodec::DetectEncoding(QByteArrayView head)
{
    // The cast to unsigned char lets bytes compare with 0xEF and the like where char is signed.
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(head[i]);
    };
    if (head.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        return TextEncoding::Utf8;
    if (head.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE)
        return TextEncoding::Utf16LE;
    if (head.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF)
        return TextEncoding::Utf16BE;
    return TextEncoding::Ansi;
}

qsizetype TextCodec::BomLength(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return 3;
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return 2;
    case TextEncoding::Ansi:
        break;
    }
    return 0;
}

QByteArray TextCodec::Bom(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Ansi:
        break;
    }
    return {};
}

bool TextCodec::IsCharacterBoundary(QByteArrayView bytes, qsizetype at, TextEncoding encoding)
{
    if (!IsUtf16(encoding))
        return platform::IsAnsiCharacterBoundary(bytes, at);
    // An odd offset would split a UTF-16 unit.
    if (at % 2 != 0)
        return false;
    if (at < 2 || !QChar::isHighSurrogate(UnitAt(bytes, at - 2, encoding)))
        return true;
    // After a high surrogate, a cut is allowed only when the next unit is present and is not a low
    // surrogate. In little-endian "3D D8 00 DE" (U+1F600), offset 2 is no boundary, and neither is
    // it when only "3D D8" is known.
    return at + 2 <= bytes.size() && !QChar::isLowSurrogate(UnitAt(bytes, at, encoding));
}

void TextCodec::DecodeAppend(QByteArrayView bytes, TextEncoding encoding, QString &out)
{
    if (!IsUtf16(encoding)) {
        // A UTF-8 file decodes like ANSI text: valid sequences are the same, and an
        // invalid byte keeps its value instead of being lost to U+FFFD.
        platform::AnsiDecodeAppend(bytes, out);
        return;
    }
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    const qsizetype units = bytes.size() / 2;
    const qsizetype start = out.size();
    // The string grows once to its final size, with one extra unit for an odd trailing byte.
    // Little-endian "41 00 42" gives "A" followed by U+FFFD.
    out.resize(start + units + (bytes.size() % 2));
    auto *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = src[2 * i];
        const unsigned char b = src[2 * i + 1];
        dst[i] = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
    }
    if (bytes.size() % 2)
        dst[units] = 0xFFFD;
}

QString TextCodec::Decode(QByteArrayView bytes, TextEncoding encoding)
{
    QString out;
    DecodeAppend(bytes, encoding, out);
    return out;
}

QByteArray TextCodec::Encode(QStringView text, TextEncoding encoding)
{
    if (!IsUtf16(encoding))
        return platform::AnsiEncode(text);
    const bool bigEndian = encoding == TextEncoding::Utf16BE;
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Surrogates are written as they stand, unit by unit, without checking that they pair.
        const char16_t c = text[i].unicode();
        const char high = char(c >> 8);
        const char low = char(c & 0xFF);
        out[2 * i] = bigEndian ? high : low;
        out[2 * i + 1] = bigEndian ? low : high;
    }
    return out;
}

} // namespace quarrix
