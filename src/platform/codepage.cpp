#include "platform/codepage.h"

namespace quarrix::platform {

namespace {

constexpr char16_t kEscapeBase = 0xDC80;

// Length of the valid UTF-8 sequence starting at p (at most `left` bytes), or 0 when
// the lead byte does not start one. Overlong forms, surrogates and code points above
// U+10FFFF are invalid, as the standard requires.
int ValidSequenceLength(const unsigned char *p, qsizetype left, char32_t &code)
{
    const unsigned char lead = p[0];
    auto cont = [&](int i) {
        return i < left && (p[i] & 0xC0) == 0x80;
    };
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (!cont(1))
            return 0;
        code = (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if ((lead == 0xE0 && p[1] < 0xA0) || (lead == 0xED && p[1] >= 0xA0))
            return 0;
        code = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if ((lead == 0xF0 && p[1] < 0x90) || (lead == 0xF4 && p[1] >= 0x90))
            return 0;
        code = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
               (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// How many bytes a valid sequence with this lead byte has; 1 for a byte decoded alone.
int SequenceLengthOfLead(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

} // namespace

bool IsAnsiCharacterBoundary(QByteArrayView bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    if (at < n && !IsContinuation(p[at]))
        return true; // a sequence spanning the cut would go on with this byte
    // Only the nearest lead byte within a sequence's length before the cut can start
    // one that spans it; continuation bytes without one decode alone.
    for (qsizetype k = 1; k <= 3 && at - k >= 0; ++k) {
        const qsizetype lead = at - k;
        if (IsContinuation(p[lead]))
            continue;
        const int length = SequenceLengthOfLead(p[lead]);
        if (length <= k)
            return true;
        if (lead + length > n)
            return false;
        char32_t code = 0;
        return ValidSequenceLength(p + lead, n - lead, code) == 0;
    }
    return true;
}

void AnsiDecodeAppend(QByteArrayView bytes, QString &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype start = out.size();
    out.resize(start + n); // never more code units than bytes
    char16_t *dst = reinterpret_cast<char16_t *>(out.data()) + start;
    char16_t *const begin = dst;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *dst++ = b;
            ++i;
            continue;
        }
        char32_t code = 0;
        const int len = ValidSequenceLength(p + i, n - i, code);
        if (len == 0) {
            *dst++ = char16_t(kEscapeBase + (b - 0x80));
            ++i;
        } else if (code > 0xFFFF) {
            *dst++ = char16_t(0xD800 + ((code - 0x10000) >> 10));
            *dst++ = char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
            i += len;
        } else {
            *dst++ = char16_t(code);
            i += len;
        }
    }
    out.resize(start + (dst - begin));
}

QString AnsiDecode(QByteArrayView bytes)
{
    QString out;
    AnsiDecodeAppend(bytes, out);
    return out;
}

QByteArray AnsiEncode(QStringView text)
{
    const qsizetype n = text.size();
    QByteArray out(n * 3, Qt::Uninitialized); // never more than three bytes per code unit
    char *dst = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *dst++ = char(c);
        } else if (c < 0x800) {
            *dst++ = char(0xC0 | (c >> 6));
            *dst++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            *dst++ = char(0xF0 | (code >> 18));
            *dst++ = char(0x80 | ((code >> 12) & 0x3F));
            *dst++ = char(0x80 | ((code >> 6) & 0x3F));
            *dst++ = char(0x80 | (code & 0x3F));
        } else if (c >= kEscapeBase && c <= 0xDCFF) {
            *dst++ = char(0x80 + (c - kEscapeBase));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            *dst++ = '?';
        } else {
            *dst++ = char(0xE0 | (c >> 12));
            *dst++ = char(0x80 | ((c >> 6) & 0x3F));
            *dst++ = char(0x80 | (c & 0x3F));
        }
    }
    out.truncate(dst - out.constData());
    return out;
}

} // namespace quarrix::platform
