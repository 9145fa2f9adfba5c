/*
 * Turns text into a line of two-digit hexadecimal pairs and back. Scramble writes the seed first,
 * then one pair for each code unit, computed from a running value mixed with the base key.
 * Unscramble takes the first pair as the previous value and undoes each step in turn. Both walk
 * the base key from the same starting position, so the key characters line up only with the same
 * base key.
 */
#include "settings/stringscrambler.h"

namespace quarrix {

namespace {

// The value 0 to 15 of a hexadecimal digit of either case, or -1 for any other character.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The caller guarantees two characters at `at`.
std::optional<int> HexPair(const QString &text, qsizetype at)
{
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return high * 16 + low;
}

// At least two upper-case digits; a negative value shows its 32-bit two's complement.
QString Hex2(qint32 value)
{
    return QString::number(static_cast<quint32>(value), 16).toUpper().rightJustified(2, u'0');
}

} // namespace

void TStringScrambler::SetParameters(const QString &ABaseKey, int ADecryptKey)
{
    FBaseKey = ABaseKey;
    FDecryptKey = ADecryptKey;
}

int TStringScrambler::NextKeyChar(qsizetype &position) const
{
    if (FBaseKey.isEmpty())
        return 0;
    position = (position + 1) % FBaseKey.size();
    return FBaseKey[position].unicode();
}

QString TStringScrambler::Scramble(const QString &text) const
{
    QString out = Hex2(FDecryptKey);
    qint32 running = FDecryptKey;
    // Starting one before the first character makes the first NextKeyChar give index 0. Unscramble
    // starts the same way.
    qsizetype position = -1;
    for (const QChar c : text) {
        const int keyChar = NextKeyChar(position);
        // The remainder lies within ±254, so the result fits 32 bits for any seed.
        running = static_cast<qint32>(((qint64(running) + c.unicode()) % 255) ^ keyChar);
        out += Hex2(running);
    }
    return out;
}

std::optional<QString> TStringScrambler::Unscramble(const QString &text) const
{
    if (text.size() < 2)
        return std::nullopt;
    // The seed is read from the text itself, not from FDecryptKey.
    std::optional<int> previous = HexPair(text, 0);
    if (!previous)
        return std::nullopt;
    QString out;
    qsizetype position = -1;
    for (qsizetype at = 2; at + 1 < text.size(); at += 2) {
        const std::optional<int> scrambled = HexPair(text, at);
        if (!scrambled)
            return std::nullopt;
        const int f = *scrambled ^ NextKeyChar(position);
        // This undoes the mod 255. With seed 5, an empty key and the text "A" (65), Scramble gives
        // 70 and writes "0546". Here f is 70, and since 5 < 70 the unit is 65.
        const int unit = *previous < f ? f - *previous : f - *previous + 255;
        out += QChar(char16_t(unit));
        previous = scrambled;
    }
    return out;
}

} // namespace quarrix
