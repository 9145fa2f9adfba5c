#pragma once

#include <QChar>
#include <QStringView>

namespace quarrix::platform {

/// File-name masks by the Windows rules: "*" any run of characters, "?" exactly one,
/// case ignored; "*.*" takes every name, and a mask ending in ".*" also takes a name
/// without any dot that matches the part before ".*" ("readme.*" takes "readme").
class FileMask
{
public:
    static bool Matches(QStringView mask, QStringView name);

    /// A name's code unit as compared without regard to case (its upper-case form),
    /// shared with the listing order so masks and sorting agree on case.
    static char32_t FoldedCodeUnit(QChar c)
    {
        const char16_t unit = c.unicode();
        if (unit < 0x80)
            return unit >= u'a' && unit <= u'z' ? char32_t(unit - 0x20) : char32_t(unit);
        return FoldedNonAscii(c);
    }

private:
    static char32_t FoldedNonAscii(QChar c);
    static bool WildcardMatches(QStringView mask, QStringView name);
};

} // namespace quarrix::platform
