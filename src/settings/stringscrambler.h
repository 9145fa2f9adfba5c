#pragma once

#include <QString>
#include <optional>

namespace quarrix {

/// The reversible text transform of the store's btEncryptString mode.
///
/// It hides a text from a casual look and nothing more: it is NOT encryption. Anyone
/// with the stored text and a little patience gets the text back, with or without the
/// parameters. It is kept so that values scrambled by earlier versions stay readable;
/// nothing secret (passwords, keys, tokens) may ever be stored with it.
class TStringScrambler
{
public:
    /// The base key (its characters are combined in turn, cycling) and the seed.
    void SetParameters(const QString &ABaseKey, int ADecryptKey);

    /// The seed as two hexadecimal digits; then for each code unit the running value
    /// (starting at the seed) becomes ((running + unit) mod 255) XOR the next character
    /// of the base key, written as two digits. An empty base key leaves the XOR out.
    QString Scramble(const QString &text) const;
    /// The reverse of Scramble; nothing when the text is not two or more hexadecimal
    /// digits (a trailing odd digit is ignored).
    std::optional<QString> Unscramble(const QString &text) const;

private:
    /// The base key's character after `position`, moving it on (0 for an empty key).
    int NextKeyChar(qsizetype &position) const;

    QString FBaseKey;
    int FDecryptKey = 0;
};

} // namespace quarrix
