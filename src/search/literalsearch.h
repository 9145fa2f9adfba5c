#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace quarrix {

/// Finds and counts the occurrences of a byte string in a buffer, optionally without
/// regard to the case of ASCII letters.
///
/// The search looks for two of the needle's least common bytes at their distance, many
/// places at once with vector instructions, and compares the rest only where both are
/// found. A rare needle is first looked for through its rarest byte with memchr, which
/// skips fastest over text without it. Set-up happens once, in the constructor, so that
/// a search resumed after each of many hits costs nothing extra.
class LiteralSearch
{
public:
    LiteralSearch() = default;
    /// `needle` must not be empty. With `ignoreAsciiCase`, "A".."Z" and "a".."z" match
    /// each other and every other byte only itself.
    LiteralSearch(QByteArrayView needle, bool ignoreAsciiCase);

    qsizetype Length() const { return m_needle.size(); }
    /// Whether case is ignored: asked for, and the needle has a letter.
    bool IgnoresCase() const { return m_ignoresCase; }
    /// The first occurrence starting in [from, to - Length()], or -1.
    qsizetype Find(const char *haystack, qsizetype from, qsizetype to) const;
    /// The occurrences within [from, to), overlapping ones included.
    qint64 Count(const char *haystack, qsizetype from, qsizetype to) const;

private:
    bool MatchesAt(const char *place) const;
    qsizetype FindThroughMemchr(const char *haystack, qsizetype from, qsizetype to) const;
    qsizetype FindPair(const char *haystack, qsizetype from, qsizetype to) const;
    qsizetype FindPairScalar(const char *haystack, qsizetype from, qsizetype to) const;
#if defined(__x86_64__)
    qsizetype FindPairSse2(const char *haystack, qsizetype from, qsizetype to) const;
    qsizetype FindPairAvx2(const char *haystack, qsizetype from, qsizetype to) const;
#endif

    QByteArray m_needle; ///< lower-cased when ignoring case
    QByteArray m_folds;  ///< per needle byte: 0x20 where case is ignored, else 0
    bool m_ignoresCase = false;
    qsizetype m_first = 0;       ///< index of the least common byte
    qsizetype m_second = 0;      ///< index of the next least common one (m_first when alone)
    bool m_memchrUsable = false; ///< the least common byte has one form only
};

} // namespace quarrix
