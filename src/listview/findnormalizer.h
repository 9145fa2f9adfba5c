#pragma once

#include <QFlags>
#include <QString>

namespace quarrix {

/// How the find of the result list compares texts.
enum TFindOption : unsigned
{
    foCaseSensitive = 0x1,
    foIgnoreAccentedChars = 0x2,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)

/// Brings a text into the form in which the list's find compares it: accented Latin
/// letters folded to their base letter and accent-like quotes to an apostrophe (with
/// foIgnoreAccentedChars), then A to Z turned into small letters (without
/// foCaseSensitive). No other character changes, so "É" and "é" stay apart unless
/// accents are ignored.
class FindNormalizer
{
public:
    static QString Normalize(const QString &text, TFindOptions options);
    /// The accent folding of one character; other characters come back unchanged.
    static char16_t FoldAccent(char16_t c);
};

} // namespace quarrix
