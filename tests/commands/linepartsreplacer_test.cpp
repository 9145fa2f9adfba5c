/*
 * Checks that TextReplace::ReplaceInFileInPieces gives one result however a long line is cut into
 * parts. Each case in a table of bytes, search, replacement and case setting is first run with a
 * long-line size too large to cut anything. The file that run leaves becomes the reference. The
 * same bytes are then run again with pieces of 3 bytes and of the default size, at every long-line
 * size from 1 to the file's length. Each of those runs must match the reference in outcome,
 * changed lines and bytes.
 */
#include "commands/textreplace.h"
#include "support/addressspacelimit.h"
#include "support/tempdir.h"
#include "support/utf16bytes.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ReplaceInFileResult;
using quarrix::TextReplace;

namespace {

// One table entry: a label for the trace, the file bytes, and the search, replacement and case
// setting.
struct PartsCase
{
    const char *name;
    QByteArray bytes;
    QString search;
    QString replace;
    bool caseSensitive;
};

using quarrix::test::Utf16;

const QString kCat = u"\U0001F408"_s; // a surrogate pair in UTF-16, four bytes in UTF-8

// The cases follow their labels. They cover matches side by side, overlapping, across line breaks
// and across cuts, and UTF-8 characters of several widths along with invalid bytes. They also
// cover UTF-16 in both byte orders and with an odd last byte, and case folding with replacements
// equal to the match.
const PartsCase kCases[] = {
    {"matches next to each other and apart", "catcat xcaxtcat cat", u"cat"_s, u"dog"_s, true},
    {"nothing found", "no match in this line at all", u"cat"_s, u"dog"_s, true},
    {"UTF-8 characters of two, three and four bytes",
     "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC cat\xE2\x82\xAC\xE2\x82\xAC \xF0\x9F\x90\x88"
     "cat\xF0\x9F\x90\x88",
     u"t\u20AC"_s, u"\u00e9"_s, true},
    {"an emoji in the search and the replacement",
     "a\xF0\x9F\x90\x88"
     "cat\xF0\x9F\x90\x88\xF0\x9F\x90\x88"
     "cat",
     kCat + u"cat"_s, u"\U0001F415"_s, true},
    {"invalid UTF-8 bytes", "\xE2\x82 cat \xFF\xC3 \xF0\x9F\x90 cat\xED\xA0\x80\xC3\xF0\x9F",
     u"cat"_s, u"\u20AC"_s, true},
    {"search for an invalid byte", "a\xFF b\xE2\x82\xAC\xFF\xC3\xA9\xFF", QString(QChar(0xDCFF)),
     u"x"_s, true},
    {"a high surrogate waits for its pair", "a cat\x80 cat\x80", u"cat"_s, u"x\xD83D"_s, true},
    {"UTF-16 LE surrogate pairs", Utf16(u"a"_s + kCat + u"cat"_s + kCat + kCat + u"cat"_s, false),
     kCat + u"c"_s, u"x"_s, true},
    {"UTF-16 BE surrogate pairs", Utf16(kCat + u"cat "_s + kCat + u"cat"_s + kCat, true),
     u"t"_s + kCat, u"\u732b"_s, true},
    {"UTF-16 with an odd last byte", Utf16(u"a cat cat"_s, false) + 'x', u"cat"_s, u"dog"_s, true},
    {"case folded", "Cat CAT cAt ca T", u"cat"_s, u"dog"_s, false},
    {"folded replaced by itself", "CAT CAT CAT", u"cat"_s, u"CAT"_s, false},
    {"one folded match replaced by itself, one not", "CAT xx cAt", u"cat"_s, u"CAT"_s, false},
    {"non-ASCII letters folded in the replacement only", "\xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9",
     u"\u00e9t\u00e9"_s, u"x"_s, false},
    {"held only late in the line", "\xC3\x89T\xC3\x89 \xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9",
     u"\u00e9t\u00e9"_s, u"x"_s, false},
    {"a search longer than a part", "abcdefghij abcdefghiabcdefghij abcdefghij", u"abcdefghij"_s,
     u"X"_s, true},
    {"the replacement holds the search", "cat catcat", u"cat"_s, u"catcat"_s, true},
    {"overlapping occurrences", "aaaaaaa", u"aaa"_s, u"b"_s, true},
    {"breaks after parts", "a cat\r\ncat cat\rcat cat\ncat cat", u"cat"_s, u"dog"_s, true},
    {"a search across a break", "cat\r\ndog\ncat\rdog", u"t\r\nd"_s, u"x"_s, true},
};

} // namespace

// A line longer than the long-line size is replaced in parts, with matches across the
// cuts found as in the whole line: for every cut position, the same changed lines and
// byte for byte the same file as with the line worked on whole.
TEST(LinePartsReplacer, PartsGiveWhatTheWholeLineGives)
{
    // 2^30 bytes, larger than every case, so the line is never cut and this run gives the
    // reference.
    constexpr qsizetype kWhole = qsizetype(1) << 30;
    quarrix::test::TempDir dir;
    for (const PartsCase &c : kCases) {
        const QString path = dir.write(u"f.txt"_s, c.bytes);
        const ReplaceInFileResult whole = TextReplace::ReplaceInFileInPieces(
            path, c.search, c.replace, c.caseSensitive, quarrix::TextLineReader::kDefaultPieceSize,
            {}, {}, kWhole);
        // The file as the whole-line run left it.
        const QByteArray expected = dir.read(u"f.txt"_s);
        // Pieces smaller than a part, and one piece holding the whole file.
        for (const qsizetype piece : {qsizetype(3), quarrix::TextLineReader::kDefaultPieceSize}) {
            // Every long-line size from 1 byte to the file's length, so each cut position is
            // tried; for the 7-byte "aaaaaaa" that is 7 runs per piece size.
            for (qsizetype longLine = 1; longLine <= c.bytes.size(); ++longLine) {
                SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece) +
                             ", parts of " + std::to_string(longLine));
                // Each run changes the file, so the original bytes are written back first.
                dir.write(u"f.txt"_s, c.bytes);
                const ReplaceInFileResult parts = TextReplace::ReplaceInFileInPieces(
                    path, c.search, c.replace, c.caseSensitive, piece, {}, {}, longLine);
                // The outcome must match the whole-line run, and the error text is printed if it
                // does not.
                EXPECT_EQ(parts.outcome, whole.outcome) << parts.error.toStdString();
                EXPECT_EQ(parts.changedLines, whole.changedLines);
                // The file must match the reference byte for byte, not just in what was reported.
                EXPECT_EQ(dir.read(u"f.txt"_s), expected);
            }
        }
    }
}
