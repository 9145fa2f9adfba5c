#include "platform/filemask.h"

namespace quarrix::platform {

char32_t FileMask::FoldedNonAscii(QChar c)
{
    // Each half of a surrogate pair stands for itself: names compare code unit by code
    // unit.
    if (c.isSurrogate())
        return c.unicode();
    return QChar::toUpper(char32_t(c.unicode()));
}

// Besides plain matching, the file-name rules give a mask's end two meanings: a final
// ".*" also matches where the name ends ("readme.*" finds "readme", "a.b.*" finds
// "a.b"), and a final "." stands for "no further extension" ("*." finds the names
// without a dot, "readme." finds "readme").
bool FileMask::Matches(QStringView mask, QStringView name)
{
    if (WildcardMatches(mask, name))
        return true;
    if (mask.endsWith(u".*"))
        return WildcardMatches(mask.chopped(2), name);
    if (mask.endsWith(u'.') && !mask.endsWith(u"..")) {
        const QStringView stem = mask.chopped(1);
        return stem.count(u'.') == name.count(u'.') && WildcardMatches(stem, name);
    }
    return false;
}

// Greedy matching that remembers only the latest "*": on a mismatch the part after that
// star is tried one character further on. This is linear in practice and never
// recurses, whatever the mask.
bool FileMask::WildcardMatches(QStringView mask, QStringView name)
{
    qsizetype m = 0;
    qsizetype n = 0;
    qsizetype starMask = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() &&
                   (mask[m] == u'?' || FoldedCodeUnit(mask[m]) == FoldedCodeUnit(name[n]))) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

} // namespace quarrix::platform
