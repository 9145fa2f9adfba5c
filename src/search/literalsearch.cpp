/*
 * Finds and counts a byte needle in a buffer by keying on its two least common bytes, scored by a
 * compile-time table. The constructor lower-cases letters when case is ignored, records a per-byte
 * 0x20 fold mask and picks the two key indexes. Find and Count then choose between a memchr scan
 * on the rarest byte, used only when that byte has a single form, and a pair scan. The pair scan
 * dispatches to AVX2, SSE2 or scalar code, each wider version handing its leftover starts to the
 * next narrower one, and every candidate is confirmed with MatchesAt.
 */
#include "search/literalsearch.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quarrix {

namespace {

// How common a byte is in text, roughly; the search keys on the needle's rarest bytes.
constexpr std::array<quint8, 256> ByteCommonness()
{
    // Control bytes score 10, bytes from 0x80 up 40 and the rest 90 before the overrides below; a
    // lower score counts as rarer.
    std::array<quint8, 256> score{};
    for (int b = 0; b < 256; ++b)
        score[b] = b < 0x20 ? 10 : b >= 0x80 ? 40 : 90;
    const char letters[] = "etaoinshrdlcumwfgypbvkjxqz";
    for (int i = 0; letters[i]; ++i) {
        // Each step along the string lowers the score by 8 and the upper-case form gets half: 'e'
        // scores 250 and 'E' 125, 'z' 50 and 'Z' 25.
        score[quint8(letters[i])] = quint8(250 - 8 * i);
        score[quint8(letters[i] - 0x20)] = quint8((250 - 8 * i) / 2);
    }
    for (int b = '0'; b <= '9'; ++b)
        score[b] = 120;
    for (const char c : {' ', '\t'})
        score[quint8(c)] = 255;
    for (const char c : {'.', ',', ';', ':', '_', '-', '/', '(', ')', '=', '"', '\''})
        score[quint8(c)] = 110;
    return score;
}

constexpr std::array<quint8, 256> kCommonness = ByteCommonness();

// The index of the needle's least common byte, leaving out `skip`.
qsizetype RarestByteIndex(QByteArrayView bytes, qsizetype skip)
{
    // Only a strictly lower score replaces the choice, so ties keep the earliest index.
    qsizetype rarest = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i != skip &&
            (rarest < 0 || kCommonness[quint8(bytes[i])] < kCommonness[quint8(bytes[rarest])]))
            rarest = i;
    }
    return rarest;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

#if defined(__x86_64__)
bool CpuHasAvx2()
{
    // The CPU is asked once; the static keeps the answer for every later search.
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}
#endif

} // namespace

LiteralSearch::LiteralSearch(QByteArrayView needle, bool ignoreAsciiCase)
    : m_needle(needle.toByteArray()), m_folds(needle.size(), '\0')
{
    for (qsizetype i = 0; i < m_needle.size(); ++i) {
        if (ignoreAsciiCase && IsAsciiLetter(m_needle[i])) {
            // ORing 0x20 lower-cases an ASCII letter; MatchesAt ORs the same bit into each
            // haystack byte, so both cases meet the stored form.
            m_needle[i] = char(m_needle[i] | 0x20);
            m_folds[i] = 0x20;
            m_ignoresCase = true;
        }
    }
    m_first = RarestByteIndex(m_needle, -1);
    // A one-byte needle uses its only byte as both keys, since skipping it would leave no index.
    m_second = m_needle.size() > 1 ? RarestByteIndex(m_needle, m_first) : m_first;
    // memchr looks for one exact byte, so it is used only when the rarest byte is not a
    // case-folded letter.
    m_memchrUsable = m_folds[m_first] == 0;
}

// A byte ORed with 0x20 equals a lower-case ASCII letter exactly when it is that letter
// in either case.
bool LiteralSearch::MatchesAt(const char *place) const
{
    if (!m_ignoresCase)
        return std::memcmp(place, m_needle.constData(), size_t(m_needle.size())) == 0;
    for (qsizetype i = 0; i < m_needle.size(); ++i) {
        if (char(place[i] | m_folds[i]) != m_needle[i])
            return false;
    }
    return true;
}

qsizetype LiteralSearch::Find(const char *haystack, qsizetype from, qsizetype to) const
{
    // Also gives -1 for an empty or reversed range, so the scans below may assume at least one
    // start place.
    if (to - from < m_needle.size())
        return -1;
    return m_memchrUsable ? FindThroughMemchr(haystack, from, to) : FindPair(haystack, from, to);
}

// memchr skips fastest over text without the rarest byte; when that byte keeps turning
// up without the rest, the search goes on on two bytes at once.
qsizetype LiteralSearch::FindThroughMemchr(const char *haystack, qsizetype from, qsizetype to) const
{
    constexpr int kMaxFalseHits = 8;
    const char key = m_needle[m_first];
    // The key sits m_first bytes into a match: with a 5-byte needle keyed at index 2 and to = 100,
    // the last start is 95 and the key's last place 97.
    const qsizetype last = to - m_needle.size() + m_first; // last place the key byte can have
    int falseHits = 0;
    for (qsizetype pos = from + m_first; pos <= last;) {
        if (falseHits == kMaxFalseHits)
            return FindPair(haystack, pos - m_first, to);
        const void *hit = std::memchr(haystack + pos, key, size_t(last + 1 - pos));
        if (!hit)
            return -1;
        const qsizetype at = static_cast<const char *>(hit) - haystack - m_first;
        if (MatchesAt(haystack + at))
            return at;
        ++falseHits;
        // Resumes one past the key byte just tried, so overlapping occurrences are not skipped.
        pos = at + m_first + 1;
    }
    return -1;
}

qint64 LiteralSearch::Count(const char *haystack, qsizetype from, qsizetype to) const
{
    constexpr int kProbeCandidates = 16;
    // Sixteen candidates spanning under 4096 bytes, an average gap below 256, switch the count to
    // the pair scan.
    constexpr qsizetype kDenseSpan = 16 * 256; // candidates closer than 256 bytes apart
    qint64 count = 0;
    qsizetype start = from;
    if (m_memchrUsable) {
        // Through memchr while the rarest byte is rare; once it turns up densely, the
        // rest is counted on two bytes at once.
        const char key = m_needle[m_first];
        const qsizetype last = to - m_needle.size() + m_first;
        int candidates = 0;
        qsizetype probeFrom = from;
        for (qsizetype pos = from + m_first;;) {
            if (pos > last)
                return count;
            const void *hit = std::memchr(haystack + pos, key, size_t(last + 1 - pos));
            if (!hit)
                return count;
            const qsizetype at = static_cast<const char *>(hit) - haystack - m_first;
            if (MatchesAt(haystack + at))
                ++count;
            pos = at + m_first + 1;
            if (++candidates == kProbeCandidates) {
                if (pos - probeFrom < kDenseSpan) {
                    // The candidate at `at` is already counted and every earlier start lacked the
                    // key byte, so the pair scan resumes at the next start.
                    start = at + 1;
                    break;
                }
                candidates = 0;
                probeFrom = pos;
            }
        }
    }
    // Fewer bytes than the needle are left, so no start remains for the pair scan.
    if (to - start < m_needle.size())
        return count;
    // Each search resumes one past the last hit, so overlapping occurrences are each counted.
    for (qsizetype at = FindPair(haystack, start, to); at >= 0; at = FindPair(haystack, at + 1, to))
        ++count;
    return count;
}

qsizetype LiteralSearch::FindPair(const char *haystack, qsizetype from, qsizetype to) const
{
#if defined(__x86_64__)
    // Chosen at run time, so one build serves x86-64 processors with or without AVX2; SSE2 is part
    // of every x86-64 processor.
    return CpuHasAvx2() ? FindPairAvx2(haystack, from, to) : FindPairSse2(haystack, from, to);
#else
    return FindPairScalar(haystack, from, to);
#endif
}

qsizetype LiteralSearch::FindPairScalar(const char *haystack, qsizetype from, qsizetype to) const
{
    const char firstKey = m_needle[m_first];
    const char secondKey = m_needle[m_second];
    const char firstFold = m_folds[m_first];
    const char secondFold = m_folds[m_second];
    // Both key bytes are tested before the full comparison; the folds are 0 where case is not
    // ignored.
    for (qsizetype start = from; start <= to - m_needle.size(); ++start) {
        const char *place = haystack + start;
        if (char(place[m_first] | firstFold) == firstKey &&
            char(place[m_second] | secondFold) == secondKey && MatchesAt(place))
            return start;
    }
    return -1;
}

#if defined(__x86_64__)
// Each step tests sixteen places at once for both key bytes; the loads stay within
// [from, to) since a step starts no later than sixteen places before the last start.
qsizetype LiteralSearch::FindPairSse2(const char *haystack, qsizetype from, qsizetype to) const
{
    constexpr qsizetype kLanes = 16;
    const __m128i firstKey = _mm_set1_epi8(m_needle[m_first]);
    const __m128i secondKey = _mm_set1_epi8(m_needle[m_second]);
    const __m128i firstFold = _mm_set1_epi8(m_folds[m_first]);
    const __m128i secondFold = _mm_set1_epi8(m_folds[m_second]);
    const qsizetype lastStart = to - m_needle.size();
    qsizetype start = from;
    // A block runs only while its sixteenth start, start + 15, is still a valid start; the starts
    // left over go to the scalar loop.
    for (; start + kLanes - 1 <= lastStart; start += kLanes) {
        const char *place = haystack + start;
        const __m128i first = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(place + m_first)), firstFold);
        const __m128i second = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(place + m_second)), secondFold);
        auto mask = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(first, firstKey), _mm_cmpeq_epi8(second, secondKey))));
        // Lanes are taken lowest first, so the earliest fully matching candidate of the block is
        // returned.
        for (; mask != 0; mask &= mask - 1) {
            const int lane = __builtin_ctz(mask);
            if (MatchesAt(place + lane))
                return start + lane;
        }
    }
    return FindPairScalar(haystack, start, to);
}

namespace {

// The places among the thirty-two at `place` where both key bytes are found.
__attribute__((target("avx2"), always_inline)) inline quint32
PairMask(const char *place, qsizetype first, qsizetype second, __m256i firstKey, __m256i secondKey,
         __m256i firstFold, __m256i secondFold)
{
    const __m256i a = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(place + first)), firstFold);
    const __m256i b = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(place + second)), secondFold);
    return quint32(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, firstKey), _mm256_cmpeq_epi8(b, secondKey))));
}

} // namespace

// As FindPairSse2, sixty-four places at a time.
__attribute__((target("avx2"))) qsizetype
LiteralSearch::FindPairAvx2(const char *haystack, qsizetype from, qsizetype to) const
{
    constexpr qsizetype kStep = 64;
    const __m256i firstKey = _mm256_set1_epi8(m_needle[m_first]);
    const __m256i secondKey = _mm256_set1_epi8(m_needle[m_second]);
    const __m256i firstFold = _mm256_set1_epi8(m_folds[m_first]);
    const __m256i secondFold = _mm256_set1_epi8(m_folds[m_second]);
    const qsizetype lastStart = to - m_needle.size();
    qsizetype start = from;
    // The second 32-byte half goes into the high bits, so lane numbers run 0 to 63 from `place`.
    for (; start + kStep - 1 <= lastStart; start += kStep) {
        const char *place = haystack + start;
        quint64 mask =
            PairMask(place, m_first, m_second, firstKey, secondKey, firstFold, secondFold) |
            quint64(PairMask(place + kStep / 2, m_first, m_second, firstKey, secondKey, firstFold,
                             secondFold))
                << 32;
        for (; mask != 0; mask &= mask - 1) {
            const int lane = __builtin_ctzll(mask);
            if (MatchesAt(place + lane))
                return start + lane;
        }
    }
    return FindPairSse2(haystack, start, to);
}
#endif

} // namespace quarrix
