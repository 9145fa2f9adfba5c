/*
 * Checks LiteralSearch's Find and Count over a byte range against a naive byte-by-byte search.
 * Find must return the first start in [from, to) whose whole needle ends by to, or -1. Count must
 * count overlapping occurrences, and with ignoreCase only A-Z fold.
 */
#include "search/literalsearch.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>

using quarrix::LiteralSearch;

namespace {

char FoldAscii(char c)
{
    // Folds A-Z only, by setting bit 0x20; "@", "[", "`", "{" and 0xC3 stay unchanged.
    return (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c;
}

bool NaiveMatchAt(const QByteArray &text, qsizetype at, const QByteArray &needle, bool ignoreCase)
{
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const char a = text[at + i];
        const char b = needle[i];
        if (ignoreCase ? FoldAscii(a) != FoldAscii(b) : a != b)
            return false;
    }
    return true;
}

qsizetype NaiveFind(const QByteArray &text, qsizetype from, qsizetype to, const QByteArray &needle,
                    bool ignoreCase)
{
    // The needle must end by to: with to 5 and a 2-byte needle the last start tried is 3.
    for (qsizetype at = from; at + needle.size() <= to; ++at) {
        if (NaiveMatchAt(text, at, needle, ignoreCase))
            return at;
    }
    return -1;
}

qint64 NaiveCount(const QByteArray &text, qsizetype from, qsizetype to, const QByteArray &needle,
                  bool ignoreCase)
{
    qint64 count = 0;
    // Restarting one past each hit counts overlaps: "aa" in "aaa" is found at 0 and 1.
    for (qsizetype at = NaiveFind(text, from, to, needle, ignoreCase); at >= 0;
         at = NaiveFind(text, at + 1, to, needle, ignoreCase))
        ++count;
    return count;
}

} // namespace

// Random texts over a small alphabet (both cases, a byte above 0x7F, a "@" next to "A")
// make hits dense and overlapping, and the ranges end at every distance from the vector
// widths; each result is checked against a plain search.
TEST(LiteralSearch, FindsAndCountsAsAPlainSearchWould)
{
    const QByteArray alphabet = "aAbB@[`{\xc3 ";
    // A fixed seed gives the same texts on every run.
    std::mt19937 random(7);
    auto pick = [&](qsizetype length) {
        QByteArray bytes(length, '\0');
        for (char &c : bytes)
            c = alphabet[int(random() % alphabet.size())];
        return bytes;
    };
    for (int round = 0; round < 400; ++round) {
        const QByteArray text = pick(qsizetype(random() % 200));
        const QByteArray needle = pick(1 + qsizetype(random() % 6));
        const bool ignoreCase = round % 2 == 1;
        // from and to each run up to the text's size, so empty ranges and ranges ending at the
        // text's end are both tried.
        const qsizetype from = text.isEmpty() ? 0 : qsizetype(random() % (text.size() + 1));
        const qsizetype to = from + qsizetype(random() % (text.size() - from + 1));
        const LiteralSearch search(needle, ignoreCase);
        SCOPED_TRACE(text.toStdString() + " / " + needle.toStdString());
        EXPECT_EQ(search.Find(text.constData(), from, to),
                  NaiveFind(text, from, to, needle, ignoreCase));
        EXPECT_EQ(search.Count(text.constData(), from, to),
                  NaiveCount(text, from, to, needle, ignoreCase));
    }
}

TEST(LiteralSearch, RareNeedleInLongTextAndDenseRuns)
{
    QByteArray text(100000, 'e');
    // The needle starts at 70001, outside the counted range [0, 70000) used below.
    text.replace(70001, 6, "NeEdLe");
    const LiteralSearch exact("NeEdLe", false);
    const LiteralSearch folded("needle", true);
    EXPECT_EQ(exact.Find(text.constData(), 0, text.size()), 70001);
    EXPECT_EQ(folded.Find(text.constData(), 0, text.size()), 70001);
    EXPECT_EQ(LiteralSearch("needle", false).Find(text.constData(), 0, text.size()), -1);
    // Every place holds the one-byte needle; two bytes overlap at every place but one.
    EXPECT_EQ(LiteralSearch("e", false).Count(text.constData(), 0, 70000), 70000);
    // Folded "EE" fits at starts 0 to 69998 within 70000 bytes, which gives 69999.
    EXPECT_EQ(LiteralSearch("EE", true).Count(text.constData(), 0, 70000), 69999);
}
