/*
 * Checks that FileScanner::Scan reports the same matched flag, hit count and read-failure flag
 * whatever ScanBufferSizes it is given. Each case writes a file into a temporary folder and scans
 * it once without sizes, which the tests treat as the whole-file reference. It then scans the file
 * again with each small buffer and read pair and compares the results field by field. One test
 * uses hand-built contents that put line breaks, long lines, multi-byte characters, byte-order
 * marks and NUL bytes at awkward offsets; the other uses random text drawn from a few bytes.
 */
#include "search/filescanner.h"

#include "support/tempdir.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using quarrix::test::TempDir;

namespace {

// Small buffers put the read and long-line edges at every place of a small file.
const ScanBufferSizes kSmallSizes[] = {{4, 2}, {16, 3}, {64, 7}, {256, 5}, {4096, 1000}};

// A named content; the name goes into SCOPED_TRACE so a failure shows which content broke.
struct Case
{
    const char *name;
    QByteArray content;
};

// Texts whose lines, breaks and multi-byte characters fall across buffer edges.
std::vector<Case> Contents()
{
    // Line i has i*7 'x' bytes before the needle, so line lengths grow from 8 bytes (i = 0) to 285
    // bytes (i = 39: 273 + 6 + 4 + 2). The needle's start therefore crosses every small buffer
    // edge, and many lines are longer than the 4-, 16- and 64-byte buffers.
    QByteArray longLines;
    for (int i = 0; i < 40; ++i)
        longLines += QByteArray(i * 7, 'x') + "needle" + QByteArray(i % 5, 'y') + "\r\n";
    // Three kinds of line repeat: one split and ended by a lone CR, one ended by LF, and one in
    // other case ended by CRLF. Between them they cover every break style and give case
    // sensitivity something to change.
    QByteArray mixedBreaks;
    for (int i = 0; i < 200; ++i)
        mixedBreaks += (i % 3 == 0 ? "ne\redle\r" : i % 3 == 1 ? "needle\n" : "nEEdle\r\n");
    QByteArray utf8;
    for (int i = 0; i < 150; ++i)
        utf8 += "caf\xc3\xa9 n\xc3\xa9\x65\x64le \xe2\x82\xac needle\n";
    // Each QChar is split into two bytes, low byte first after the little-endian byte-order mark
    // and high byte first after the big-endian one.
    QByteArray utf16le("\xff\xfe", 2);
    QByteArray utf16be("\xfe\xff", 2);
    for (const QChar c : u"needle in a line\r\nno\nNEEDLE needle\n"_s.repeated(40)) {
        utf16le += char(c.unicode() & 0xFF);
        utf16le += char(c.unicode() >> 8);
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    // The NUL sits at offset 1200 in lateNul and at offset 6 in earlyNul, matching the two case
    // names about where the binary test looks.
    QByteArray lateNul = QByteArray(1200, 'a') + '\0' + "needle\n";
    QByteArray earlyNul = "needle" + QByteArray(1, '\0') + QByteArray(900, 'n') + "needle\n";
    // The single byte appended to the big-endian text gives it an odd byte count, so the last
    // character is incomplete.
    return {{"long lines", longLines},
            {"mixed breaks", mixedBreaks},
            {"utf-8", utf8},
            {"utf-16 le", utf16le},
            {"utf-16 be, odd end", utf16be + QByteArray(1, 'x')},
            {"NUL after the binary test", lateNul},
            {"NUL in the binary test", earlyNul}};
}

// Only these three fields are compared, so the two scans must agree on each of them.
void ExpectSameResult(const FileScanner::Result &small, const FileScanner::Result &whole)
{
    EXPECT_EQ(small.matched, whole.matched);
    EXPECT_EQ(small.hits, whole.hits);
    EXPECT_EQ(small.readFailed, whole.readFailed);
}

} // namespace

// A file scanned with small buffers gives what one buffer holding the whole file gives:
// matches, hit counts and the binary test, for literal and wildcard search strings.
TEST(FileScanner, SmallBuffersGiveTheWholeBufferResult)
{
    TempDir dir;
    // Literal, '?', '*', single-letter, bracket-class and non-ASCII patterns; the single "e" hits
    // many times per line and stresses hit counting.
    const QString patterns[] = {u"needle"_s,     u"n?edle"_s,    u"ne*le"_s,        u"e"_s,
                                u"[a-n]eedle"_s, u"caf\u00e9"_s, u"\u20ac*needle"_s};
    // 7 contents × 7 patterns × 2 case settings × 2 variants × 2 binary settings × 5 sizes gives
    // 1960 comparisons.
    for (const Case &c : Contents()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(u"f.txt"_s, c.content);
        for (const QString &search : patterns) {
            for (const bool caseSensitive : {false, true}) {
                for (const auto variant :
                     {WildcardPattern::Variant::Counting, WildcardPattern::Variant::Plain}) {
                    const WildcardPattern pattern(search, variant, caseSensitive, false);
                    for (const bool skipBinary : {false, true}) {
                        // The reference is scanned once per pattern and binary setting and then
                        // reused for all five sizes.
                        const auto whole = FileScanner::Scan(path, pattern, skipBinary);
                        for (const ScanBufferSizes &sizes : kSmallSizes) {
                            SCOPED_TRACE(
                                QString(search + u" buffer %1 read %2"_s.arg(sizes.bufferBytes)
                                                     .arg(sizes.readBytes))
                                    .toStdString());
                            // PathOrigin::Unknown fills the origin argument that comes before the
                            // sizes in this overload.
                            ExpectSameResult(FileScanner::Scan(path, pattern, skipBinary,
                                                               FileScanner::PathOrigin::Unknown,
                                                               sizes),
                                             whole);
                        }
                    }
                }
            }
        }
    }
}

// Random lines of a few letters and breaks, so that every kind of edge comes up.
TEST(FileScanner, SmallBuffersAgreeOnRandomText)
{
    TempDir dir;
    // A fixed seed makes every run produce the same 60 files, so a failure can be repeated.
    QRandomGenerator random(20261213);
    // sizeof counts the terminating NUL, hence the -1 below, so NUL is never drawn. The escaped
    // bytes are drawn one at a time and may appear alone or out of order. The doubled CR LF raises
    // the share of breaks.
    const char alphabet[] = "needl\r\n\r\nx\xc3\xa9 ";
    for (int round = 0; round < 60; ++round) {
        QByteArray content;
        // Lengths range from 0 to 2999, so an empty file can come up.
        const int length = random.bounded(3000);
        for (int i = 0; i < length; ++i)
            content += alphabet[random.bounded(int(sizeof alphabet) - 1)];
        const QString path = dir.write(u"r.txt"_s, content);
        for (const QString &search : {u"needle"_s, u"ne*d"_s, u"e?l"_s, u"\u00e9"_s}) {
            const WildcardPattern pattern(search, WildcardPattern::Variant::Counting, false, false);
            const auto whole = FileScanner::Scan(path, pattern, false);
            for (const ScanBufferSizes &sizes : kSmallSizes) {
                // The round number, together with the fixed seed, is enough to rebuild the failing
                // file.
                SCOPED_TRACE(round);
                ExpectSameResult(FileScanner::Scan(path, pattern, false,
                                                   FileScanner::PathOrigin::Unknown, sizes),
                                 whole);
            }
        }
    }
}
