/*
 * Tests TKelMatch, a wildcard matcher that reports whether any line of a text or of one or more
 * files fits a pattern and, in its counting variant, how often the pattern's text occurs. Each
 * case builds a fresh matcher and runs Configure before supplying a line or a path, then checks
 * Match together with HitsCount. File cases also check ReadFailures and that MatchFile agrees with
 * Match. The expected hit counts are overlapping occurrences of the pattern string itself,
 * brackets and wildcards included, so "aa" in "aaaa" gives 3 while "a?c" in "abc" gives 0.
 */
#include "search/filescanner.h"
#include "search/kelmatch.h"
#include "support/tempdir.h"

#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::FileScanner;
using quarrix::TKelMatch;

namespace {

// Which matcher variant a case runs. Counting enables hit counts; the tables expect Plain to
// report 0 hits and to read brackets as literal text.
enum Variant
{
    Plain,
    Counting
};

struct Settings
{
    Variant variant = Counting;
    bool caseSensitive = false;
    // Per the CaseFolding table, this changes only the Plain variant's folding of a few accented
    // letters.
    bool extraChars = false;
};

// The named settings cover each combination the tables use; kCounting equals a default Settings.
constexpr Settings kCounting{Counting, false, false};
constexpr Settings kCountingCase{Counting, true, false};
constexpr Settings kPlain{Plain, false, false};
constexpr Settings kPlainCase{Plain, true, false};
constexpr Settings kPlainExtra{Plain, false, true};

// Applies a Settings to a matcher; every case in this file goes through here, with the pattern set
// after the three options.
void Configure(TKelMatch &matcher, const QString &search, const Settings &settings)
{
    matcher.SetHitsCountEnabled(settings.variant == Counting);
    matcher.SetCaseSensitive(settings.caseSensitive);
    matcher.SetExtraChars(settings.extraChars);
    matcher.SetPattern(search);
}

struct TextCase
{
    QString search;
    QString line;
    Settings settings;
    bool matched;
    int hits;
};

// Only the first 40 characters of the text are printed, so the 9000-character lines of the
// plain-variant test keep the message short; the variant prints as its enum number and the flags
// as 0 or 1.
std::string Describe(const QString &search, const QString &text, const Settings &s)
{
    return "search '" + search.toStdString() + "' in '" + text.left(40).toStdString() +
           "' variant " + std::to_string(s.variant) + " case " + std::to_string(s.caseSensitive) +
           " extra " + std::to_string(s.extraChars);
}

// A new matcher per case, so nothing set by one case reaches the next.
void ExpectText(const TextCase &c)
{
    TKelMatch matcher;
    Configure(matcher, c.search, c.settings);
    matcher.SetSource(c.line);
    EXPECT_EQ(matcher.Match(), c.matched) << Describe(c.search, c.line, c.settings);
    EXPECT_EQ(matcher.HitsCount(), c.hits) << Describe(c.search, c.line, c.settings);
}

// One U+0000 character, appended into lines to show where matching of a line stops.
QString Nul()
{
    return QString(QChar(0));
}

} // namespace

TEST(KelMatch, WildcardsAndHitCounts)
{
    // "aa" in "aaa" counts 2 because the occurrences at 0 and 1 overlap. The case-sensitive
    // counting run of "abc" in "xxABCxx" neither matches nor counts. "?" needs exactly one
    // character, so "a?c" fails on "ac", and in a text source it also takes a newline. The empty
    // pattern matches even an empty line.
    const TextCase cases[] = {
        {u"abc"_s, u"xxABCxx"_s, kCounting, true, 1},
        {u"abc"_s, u"xxABCxx"_s, kCountingCase, false, 0},
        {u"abc"_s, u"xxABCxx"_s, kPlain, true, 0},
        {u"abc"_s, u"xxABCxx"_s, kPlainCase, false, 0},
        {u"a?c"_s, u"abc"_s, kCounting, true, 0},
        {u"a?c"_s, u"ac"_s, kCounting, false, 0},
        {u"a*c"_s, u"xabbbcx"_s, kCounting, true, 0},
        {u"a*c"_s, u"ca"_s, kCounting, false, 0},
        {u"a*b*a"_s, u"aba"_s, kCounting, true, 0},
        {u"a*b*a"_s, u"ab"_s, kCounting, false, 0},
        {u"aa"_s, u"aaa"_s, kCounting, true, 2},
        {u"ab"_s, u"abab"_s, kCounting, true, 2},
        {u"aa"_s, u"aaaa"_s, kCounting, true, 3},
        {u"AA"_s, u"xaAa"_s, kCounting, true, 2},
        {u"aa"_s, u"a"_s, kCounting, false, 0},
        {u""_s, u""_s, kCounting, true, 0},
        {u""_s, u"x"_s, kPlain, true, 0},
        {u"*"_s, u"x"_s, kCounting, true, 0},
        {u"a*"_s, u"a*"_s, kCounting, true, 1},
        {u"a?b"_s, u"a\nb"_s, kCounting, true, 0},
    };
    for (const auto &c : cases)
        ExpectText(c);
}

TEST(KelMatch, CharacterSets)
{
    // Members are comma-separated, and ranges are written "a..c", with one or three dots also
    // giving a range. An "n:" prefix requires n members in a row, so "[3:0..9]" matches "x123y"
    // but not "x12y"; with "[2:3:a]" only "aaa" matches, and "[-1:a]" lets "xy" match with nothing
    // between. "!" negates. Each malformed set below fails every line, including overflowing, zero
    // or non-numeric counts and reversed ranges.
    const TextCase cases[] = {
        {u"[0..9]"_s, u"room 2"_s, kCounting, true, 0},
        {u"[0..9]"_s, u"room 2"_s, kPlain, false, 0},
        {u"[0..9]"_s, u"x[0..9]"_s, kPlain, true, 0},
        {u"[3:0..9]"_s, u"x123y"_s, kCounting, true, 0},
        {u"[3:0..9]"_s, u"x12y"_s, kCounting, false, 0},
        {u"[!0..9]"_s, u"a"_s, kCounting, true, 0},
        {u"[!0..9]"_s, u"7"_s, kCounting, false, 0},
        {u"[a.c]"_s, u"b"_s, kCounting, true, 0},
        {u"[a...c]"_s, u"b"_s, kCounting, true, 0},
        {u"[x,a..c,z]"_s, u"z"_s, kCounting, true, 0},
        {u"[2:a,b]"_s, u"xaby"_s, kCounting, true, 0},
        {u"[2:a,b]"_s, u"xacy"_s, kCounting, false, 0},
        {u"[2:3:a]"_s, u"aa"_s, kCounting, false, 0},
        {u"[2:3:a]"_s, u"aaa"_s, kCounting, true, 0},
        {u"x[-1:a]y"_s, u"xy"_s, kCounting, true, 0},
        {u"[[]"_s, u"a[b"_s, kCounting, true, 0},
        {u"[*]"_s, u"abc"_s, kCounting, false, 0},
        {u"[*]"_s, u"a*c"_s, kCounting, true, 0},
        {u"[?]"_s, u"a?"_s, kCounting, true, 0},
        {u"[A..C]"_s, u"b"_s, kCounting, true, 0},
        {u"[A..C]"_s, u"b"_s, kCountingCase, false, 0},
        {u"[\u00c0]"_s, u"\u00e0"_s, kCounting, true, 0},
        {u"[\u0100]"_s, u"\u0100"_s, kCounting, false, 0},
        {u"[!\u0100]"_s, u"\u0100"_s, kCounting, true, 0},
        {u"[!a]"_s, u"\u0080"_s, kCounting, true, 0}, // folds to U+20AC: no member
        // Invalid sets fail every line, but the string is still counted literally.
        {u"[a-z]"_s, u"b"_s, kCounting, false, 0},
        {u"[a-z]"_s, u"[a-z]"_s, kCounting, false, 1},
        {u"[]"_s, u"[]"_s, kCounting, false, 1},
        {u"[a"_s, u"a"_s, kCounting, false, 0},
        {u"[a..]"_s, u"a"_s, kCounting, false, 0},
        {u"[a..,b]"_s, u"a"_s, kCounting, false, 0},
        {u"[b..a]"_s, u"a"_s, kCounting, false, 0},
        {u"[a..bc]"_s, u"a"_s, kCounting, false, 0},
        {u"[ab]"_s, u"a"_s, kCounting, false, 0},
        {u"[a,]"_s, u"a"_s, kCounting, false, 0},
        {u"[0:a]"_s, u"a"_s, kCounting, false, 0},
        {u"[x:a]"_s, u"a"_s, kCounting, false, 0},
        {u"[3:]"_s, u"aaa"_s, kCounting, false, 0},
        {u"[99999999999:a]"_s, u"a"_s, kCounting, false, 0},
        {u"x[a"_s, u"x"_s, kCounting, false, 0},
    };
    for (const auto &c : cases)
        ExpectText(c);
}

TEST(KelMatch, CaseFolding)
{
    const TextCase cases[] = {
        // The counting variant folds through the Windows-1252 lower-case table; the hit
        // count upper-cases a-z only.
        {u"\u00e9"_s, u"\u00c9"_s, kCounting, true, 0},
        {u"\u00e9"_s, u"\u00c9"_s, kCountingCase, false, 0},
        {u"\u0153"_s, u"\u008c"_s, kCounting, true, 0},
        {u"\u00ff"_s, u"\u009f"_s, kCounting, true, 0},
        {u"\u0161"_s, u"\u0160"_s, kCounting, false, 0},
        {u"\u00f7"_s, u"\u00d7"_s, kCounting, false, 0},
        {u"\u00df"_s, u"SS"_s, kCounting, false, 0},
        // The plain variant folds a-z, and eleven accented letters with ExtraChars.
        {u"\u00ea"_s, u"\u00ca"_s, kPlain, false, 0},
        {u"\u00ea"_s, u"\u00ca"_s, kPlainExtra, true, 0},
        {u"\u00fc"_s, u"\u00dc"_s, kPlainExtra, true, 0},
        {u"\u00e9"_s, u"\u00c9"_s, kPlainExtra, false, 0},
        {u"\u00c7a"_s, u"\u00e7A"_s, kPlainExtra, true, 0},
    };
    for (const auto &c : cases)
        ExpectText(c);
}

TEST(KelMatch, LinesEndAtTheirFirstNulForMatching)
{
    // Matching stops at the first NUL, so "b" fails on "a\0b" and "a?b" cannot bridge it. The
    // expected counts cover the whole line for one-character patterns ("a" twice in "a\0a").
    // Longer patterns are counted only before the NUL: "ab" once in "ab\0ab" and never in "x\0ab".
    const TextCase cases[] = {
        {u"b"_s, u"a"_s + Nul() + u"b"_s, kCounting, false, 1},
        {u"a"_s, u"a"_s + Nul() + u"a"_s, kCounting, true, 2},
        {u"ab"_s, u"ab"_s + Nul() + u"ab"_s, kCounting, true, 1},
        {u"ab"_s, u"x"_s + Nul() + u"ab"_s, kCounting, false, 0},
        {u"a?b"_s, u"a"_s + Nul() + u"b"_s, kCounting, false, 0},
    };
    for (const auto &c : cases)
        ExpectText(c);
}

TEST(KelMatch, PlainVariantSeesTheFirst8192Characters)
{
    // lineWith(at) puts "needle" at index at in a 9006-character line. At 8186 its last "e" is at
    // index 8191, the last of the first 8192, so Plain matches. At 8187 that "e" falls at index
    // 8192 and Plain misses it; Counting still finds the needle at 8500.
    const auto lineWith = [](qsizetype at) {
        return QString(at, u'x') + u"needle"_s + QString(9000 - at, u'x');
    };
    const TextCase cases[] = {
        {u"needle"_s, lineWith(8500), kCounting, true, 1},
        {u"needle"_s, lineWith(8500), kPlain, false, 0},
        {u"needle"_s, lineWith(8186), kPlain, true, 0},
        {u"needle"_s, lineWith(8187), kPlain, false, 0},
    };
    for (const auto &c : cases)
        ExpectText(c);
}

TEST(KelMatch, PatternAndSourceProperties)
{
    TKelMatch matcher;
    // A new matcher's pattern is empty.
    EXPECT_EQ(matcher.Pattern(), u""_s);
    matcher.SetPattern(u"x"_s);
    EXPECT_EQ(matcher.Pattern(), u"x"_s);
    matcher.SetSource(u"a.txt;;b;c.txt"_s);
    EXPECT_EQ(matcher.Source(), u"a.txt;;b;c.txt"_s);
    // Once the source is a file list, Source() reads back with the empty entry between ";;"
    // dropped, while SetSourceFile keeps one path with its ";".
    matcher.SetSourceIsFile(true);
    EXPECT_EQ(matcher.Source(), u"a.txt;b;c.txt"_s);
    matcher.SetSourceFile(u"/tmp/a;b"_s);
    EXPECT_EQ(matcher.Source(), u"/tmp/a;b"_s);
}

namespace {

// A file case: a file name and the raw bytes to write, then the same search, settings and
// expectations as TextCase.
struct FileCase
{
    const char *name;
    QByteArray bytes;
    QString search;
    Settings settings;
    bool matched;
    int hits;
};

// The bytes of a literal that may hold NUL bytes.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
    // N - 1 drops only the array's terminating NUL; the size comes from the array type, so NUL
    // bytes inside the literal stay.
    return QByteArray(text, N - 1);
}

QByteArray Utf16(const QString &text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

// Each case runs twice: through Match with the path as the single source file, which must also
// record no read failure, and through MatchFile, whose result must agree. skipBinary goes to
// SetSkipBinaryFile before the source is set.
void ExpectFile(const quarrix::test::TempDir &dir, const FileCase &c, bool skipBinary = false)
{
    const QString path = dir.write(QString::fromLatin1(c.name), c.bytes);
    TKelMatch matcher;
    Configure(matcher, c.search, c.settings);
    matcher.SetSkipBinaryFile(skipBinary);
    matcher.SetSourceIsFile(true);
    matcher.SetSourceFile(path);
    // Describe gets an empty text, since the file's bytes are not one line.
    const auto what = std::string(c.name) + ": " + Describe(c.search, {}, c.settings);
    EXPECT_EQ(matcher.Match(), c.matched) << what;
    EXPECT_EQ(matcher.HitsCount(), c.hits) << what;
    EXPECT_EQ(matcher.ReadFailures(), 0) << what;
    const auto result = matcher.MatchFile(path);
    EXPECT_EQ(result.matched, c.matched) << what;
    EXPECT_EQ(result.hitsCount, c.hits) << what;
}

} // namespace

// CR, LF and CR LF each end a line, so "o?t" never joins two lines and "b*c" cannot span
// "ab\r\ncd". "\n\r" is two breaks, giving breaks2 four lines holding "x". A file of no bytes or
// only a BOM has no line, so even the empty pattern fails, while "\n" gives one empty line it
// matches. Plain matches plainstops with 0 hits, while Counting reads every line: "abc" totals 4
// in laterlines.
TEST(KelMatchFile, EncodingsAndLineBreaks)
{
    quarrix::test::TempDir dir;
    const QString cafe = u"caf\u00e9 CAF\u00c9\r\nna\u00efve\n"_s;
    const FileCase cases[] = {
        {"utf8.txt", "caf\xc3\xa9 CAF\xc3\x89\r\n", u"\u00e9"_s, kCounting, true, 1},
        {"utf8bom.txt",
         "\xEF\xBB\xBF"
         "caf\xc3\xa9\n",
         u"caf\u00e9"_s, kCountingCase, true, 1},
        {"bomnotpart.txt",
         "\xEF\xBB\xBF"
         "abc",
         u"?abc"_s, kCounting, false, 0},
        {"invalid.txt",
         "a\xff"
         "b\xe9t\xc3",
         u"a?b"_s, kCounting, true, 0},
        {"utf16le.txt", Utf16(cafe, false), u"CAF\u00c9"_s, kCounting, true, 1},
        {"utf16be.txt", Utf16(cafe, true), u"na\u00efve"_s, kCountingCase, true, 1},
        {"utf16odd.txt", Utf16(u"ab"_s, false) + "c", u"ab"_s, kCounting, true, 1},
        {"utf16nobom.txt", Utf16(u"abc"_s, false).mid(2), u"ab"_s, kCounting, false, 0},
        {"utf16nobom1.txt", Utf16(u"abc"_s, false).mid(2), u"b"_s, kCounting, false, 1},
        {"utf16nobom2.txt", Utf16(u"abc"_s, false).mid(2), u"a"_s, kCounting, true, 1},
        {"breaks.txt", "one\r\ntwo\rthree\nfour", u"o?t"_s, kCounting, false, 0},
        {"breaks2.txt", "x\r\nx\rx\n\rx\n", u"X"_s, kCounting, true, 4},
        {"crlf.txt", "ab\r\ncd", u"b*c"_s, kCounting, false, 0},
        {"empty.txt", "", u""_s, kCounting, false, 0},
        {"bomonly.txt", "\xEF\xBB\xBF", u""_s, kCounting, false, 0},
        {"oneempty.txt", "\n", u""_s, kCounting, true, 0},
        {"plainstops.txt", "abc\nxyz\nabc", u"abc"_s, kPlain, true, 0},
        {"laterlines.txt", "abc\nxyz abc\nabcabc", u"abc"_s, kCounting, true, 4},
        {"noliteral.txt", "a\nbb\n", u"??"_s, kCounting, true, 0},
        {"nullines.txt", Bytes("a\0b\nab"), u"ab"_s, kCounting, true, 1},
        {"nulafter.txt", Bytes("ab\nx\0ab\nab aB\0ab"), u"Ab"_s, kCounting, true, 3},
        {"nulafter1.txt", Bytes("a\nx\0a\n\0a"), u"a"_s, kCounting, true, 3},
        {"cinonascii.txt", "X\xc3\x89Y", u"x\u00e9y"_s, kCounting, true, 0},
    };
    // In nulafter.txt "Ab" counts 3: "ab" on the first line and "ab aB" before the third line's
    // NUL, with nothing after either NUL. The one-character "a" in nulafter1.txt is counted after
    // NULs too.
    for (const auto &c : cases)
        ExpectFile(dir, c);
}

TEST(KelMatchFile, BinaryFilesAreSkippedOnlyWhenAsked)
{
    quarrix::test::TempDir dir;
    // One "a" and 999 "x" put the NUL at byte offset 1000, which LooksBinary must not flag.
    const QByteArray late = 'a' + QByteArray(999, 'x') + Bytes("\0yz");
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool binary;
    } cases[] = {
        {"nul.bin", Bytes("abc\0def"), true},
        {"accents.txt", "abc \xc3\xa9t\xc3\xa9", false},
        {"latin1.txt", "abc \xe9t\xe9", false},
        {"nulafter1000.txt", late, false},
        {"utf8bom.bin",
         Bytes("\xEF\xBB\xBF"
               "abc\0"),
         true},
        {"utf16le.txt", Utf16(u"abc"_s, false), false},
        {"utf16be.txt", Utf16(u"abc"_s, true), false},
        {"utf16nobom.bin", Utf16(u"abc"_s, false).mid(2), true},
    };
    // Each file holds "a" once, so without skipping it matches with one hit. With skipping, files
    // LooksBinary flags give no match and no hits. UTF-16 with a BOM is not flagged though its
    // bytes hold NULs; the same text without a BOM is.
    for (const auto &c : cases) {
        EXPECT_EQ(FileScanner::LooksBinary(c.bytes), c.binary) << c.name;
        ExpectFile(dir, {c.name, c.bytes, u"a"_s, kCounting, true, 1}, false);
        ExpectFile(dir, {c.name, c.bytes, u"a"_s, kCounting, !c.binary, c.binary ? 0 : 1}, true);
    }
    // An empty byte array is not binary.
    EXPECT_FALSE(FileScanner::LooksBinary({}));
}

TEST(KelMatchFile, SourceListWalksExistingRegularFiles)
{
    quarrix::test::TempDir dir;
    const QString a = dir.write(u"a.txt"_s, "abc abc\n");
    const QString b = dir.write(u"b.txt"_s, "xabcx\n");
    const QString c = dir.write(u"c.txt"_s, "none\n");
    const QString semicolon = dir.write(u"x;y.txt"_s, "abc\n");
    const QString sub = dir.mkdir(u"sub"_s);
    const QString link = dir.filePath(u"link.txt"_s);
    const QString dangling = dir.filePath(u"dangling.txt"_s);
    ASSERT_TRUE(QFile::link(b, link));
    ASSERT_TRUE(QFile::link(dir.filePath(u"gone"_s), dangling));

    TKelMatch matcher;
    Configure(matcher, u"abc"_s, kCounting);
    matcher.SetSourceIsFile(true);
    // Besides two files with 2 and 1 hits, the list has an empty entry, a directory, a dangling
    // link and a missing path. All four are passed over without a read failure. The total of 3
    // shows counting goes on into b.txt after a.txt has already matched.
    matcher.SetSource(a + u';' + b + u";;"_s + sub + u';' + dangling + u';' +
                      dir.filePath(u"no"_s));
    EXPECT_TRUE(matcher.Match());
    EXPECT_EQ(matcher.HitsCount(), 3);
    EXPECT_EQ(matcher.ReadFailures(), 0);

    // The link to b.txt is followed, adding its one hit to c.txt's none.
    matcher.SetSource(c + u';' + link);
    EXPECT_TRUE(matcher.Match());
    EXPECT_EQ(matcher.HitsCount(), 1);

    matcher.SetSource(c);
    EXPECT_FALSE(matcher.Match());
    EXPECT_EQ(matcher.HitsCount(), 0);

    // A path holding ";" is one file only when set as the single source file.
    matcher.SetSource(semicolon);
    // SetSource splits at ";", so this path becomes two names, neither of which exists.
    EXPECT_FALSE(matcher.Match());
    matcher.SetSourceFile(semicolon);
    EXPECT_TRUE(matcher.Match());
    EXPECT_EQ(matcher.HitsCount(), 1);
}

TEST(KelMatchFile, FifoIsNeverOpened)
{
    quarrix::test::TempDir dir;
    const QString fifo = dir.filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TKelMatch matcher;
    Configure(matcher, u""_s, kCounting);
    // Opening a FIFO for reading blocks until a writer appears, so this returns only if the path
    // is passed over; that is neither a match nor a read failure.
    const auto result = matcher.MatchFile(fifo);
    EXPECT_FALSE(result.matched);
    EXPECT_FALSE(result.readFailed);
}

TEST(KelMatchFile, UnreadableFileIsCountedNotThrown)
{
    TKelMatch matcher;
    Configure(matcher, u""_s, kCounting);
    matcher.SetSourceIsFile(true);
    // Opens as a regular file, but reading its first bytes fails.
    const QString failsToRead = u"/proc/self/mem"_s;
    // Guarded because /proc/self/mem may not exist on every system.
    if (QFile::exists(failsToRead)) {
        const auto result = matcher.MatchFile(failsToRead);
        EXPECT_TRUE(result.readFailed);
        EXPECT_FALSE(result.matched);
    }
    quarrix::test::TempDir dir;
    const QString locked = dir.write(u"locked.txt"_s, "abc\n");
    const QString open = dir.write(u"open.txt"_s, "abc\n");
    // Mode 0 makes locked.txt unreadable to non-root users; Match still succeeds through open.txt,
    // and the failure is only counted.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    matcher.SetSource(locked + u';' + open);
    EXPECT_TRUE(matcher.Match());
    EXPECT_EQ(matcher.ReadFailures(), ::geteuid() != 0 ? 1 : 0); // root reads it anyway
    const auto result = matcher.MatchFile(locked);
    EXPECT_EQ(result.readFailed, ::geteuid() != 0);
}

namespace {

// The byte size of one read buffer under default ScanBufferSizes; the tests below place data
// relative to it.
const qsizetype kBuffer = quarrix::ScanBufferSizes{}.bufferBytes;

// Short lines "needle\r\n" after a first line of `pad` bytes, so that the buffer's
// edges fall at every offset of a line, a needle and a CR LF.
QByteArray ManyLines(int pad, qsizetype *count)
{
    // Each "needle\r\n" is 8 bytes, so pads 0 to 7 shift the lines through all 8 offsets against
    // the buffer edges. Lines are added until the file passes two and a half buffers, and count
    // returns how many there are.
    QByteArray bytes(pad, 'p');
    bytes += '\n';
    *count = 0;
    while (bytes.size() < 2 * kBuffer + kBuffer / 2) {
        bytes += "needle\r\n";
        ++*count;
    }
    return bytes;
}

} // namespace

TEST(KelMatchFile, OccurrencesAcrossBufferEdges)
{
    quarrix::test::TempDir dir;
    // "NEEDLE" case-insensitive and "eedl" case-sensitive occur once per needle line; "e?d" has a
    // wildcard, so it matches but counts 0.
    for (int pad = 0; pad < 8; ++pad) {
        qsizetype count = 0;
        const QByteArray bytes = ManyLines(pad, &count);
        ExpectFile(dir, {"many.txt", bytes, u"NEEDLE"_s, kCounting, true, int(count)});
        ExpectFile(dir, {"many.txt", bytes, u"eedl"_s, kCountingCase, true, int(count)});
        ExpectFile(dir, {"many.txt", bytes, u"e?d"_s, kCounting, true, int(0)});
    }
    // The only matching line straddles the first buffer edge, at each offset.
    for (int shift = 1; shift < 12; ++shift) {
        // The "\n" lands at kBuffer - shift, so "needle-line" starts exactly on the edge at shift
        // 1 and crosses it for 2 to 11. "need*ne" fits only that line, since "last needle" has no
        // "ne" after "need". "needle" counts 2, that line plus the last.
        QByteArray bytes(kBuffer - shift, 'f');
        bytes += "\nneedle-line\n";
        bytes += QByteArray(kBuffer, 'g');
        bytes += "\nlast needle";
        ExpectFile(dir, {"edge.txt", bytes, u"need*ne"_s, kCounting, true, 0});
        ExpectFile(dir, {"edge.txt", bytes, u"needle"_s, kCounting, true, 2});
        ExpectFile(dir, {"edge.txt", bytes, u"needle-"_s, kPlain, true, 0});
    }
}

// Text where the literal's rarest byte turns up far more often than the literal, as
// "u" does around "include" in source code, so that counting switches from single
// searches to testing many places at once; occurrences overlap and differ in case.
TEST(KelMatchFile, DenseCandidatesAndOverlappingOccurrences)
{
    quarrix::test::TempDir dir;
    QByteArray bytes;
    // Each round adds 0 to 18 "u", one of three fragments, 0 to 6 "i" and a CR LF every fifth
    // round, so the differing cycles move where candidates fall.
    for (int i = 0; bytes.size() < 3 * kBuffer; ++i) {
        bytes += QByteArray(i % 19, 'u');
        bytes += i % 3 == 0 ? "#include <x>" : i % 3 == 1 ? "InClUdE incl" : "inclu inc ude";
        bytes += QByteArray(i % 7, 'i');
        bytes += i % 5 == 0 ? "\r\n" : "\n";
    }
    const QString text = QString::fromLatin1(bytes);
    const struct
    {
        QString search;
        Settings settings;
    } searches[] = {
        {u"include"_s, kCountingCase}, {u"include"_s, kCounting}, {u"ii"_s, kCountingCase},
        {u"uu"_s, kCounting},          {u"u"_s, kCountingCase},   {u"ude"_s, kCounting},
    };
    for (const auto &c : searches) {
        // QString::count counts overlapping occurrences like the hit count, so "uu" in "uuu" gives
        // 2. The text is ASCII only, so Qt's case-insensitive count folds the same letters as the
        // count's a-z folding.
        const int count = int(text.count(c.search, c.settings.caseSensitive ? Qt::CaseSensitive
                                                                            : Qt::CaseInsensitive));
        ExpectFile(dir, {"dense.txt", bytes, c.search, c.settings, count > 0, count});
    }
}

TEST(KelMatchFile, LinesLongerThanTheBuffer)
{
    quarrix::test::TempDir dir;
    // One line of several buffers: two-byte characters at every alignment, and needles
    // around each half-buffer edge.
    QByteArray line = "start ";
    qsizetype accents = 0;
    qsizetype needles = 0;
    while (line.size() < 3 * kBuffer) {
        const qsizetype nextEdge = (line.size() / (kBuffer / 2) + 1) * (kBuffer / 2);
        if (nextEdge - line.size() < 8) {
            line += "needle";
            ++needles;
        } else {
            line += "\xc3\xa9x";
            ++accents;
        }
    }
    line += " end";
    // Adds a CR LF and a short second line holding one more needle.
    const QByteArray twoLines = line + "\r\nstart needle\r\n";
    // The literal turns up only after the line's start has left the buffer.
    const QByteArray late = "start" + QByteArray(3 * kBuffer, 'x') + "needle\nsecond\n";
    const QString text = QString::fromUtf8(line);
    // Plain finds "start" but not "end", which lies past the characters it reads. "x*second" fails
    // because "second" is on the next line. The UTF-16 forms must give the same answers as the
    // UTF-8 ones.
    const FileCase cases[] = {
        {"long.txt", line, u"start*end"_s, kCounting, true, 0},
        {"long.txt", line, u"end*start"_s, kCounting, false, 0},
        {"long.txt", line, u"needle"_s, kCounting, true, int(needles)},
        {"long.txt", line, u"\u00e9"_s, kCountingCase, true, int(accents)},
        {"long.txt", line, u"\u00e9x\u00e9"_s, kCountingCase, true,
         int(text.count(u"\u00e9x\u00e9"_s))},
        {"long.txt", line, u"dle\u00e9x"_s, kCounting, true, int(text.count(u"dle\u00e9x"_s))},
        {"long.txt", line, u"end"_s, kPlain, false, 0},
        {"long.txt", line, u"start"_s, kPlain, true, 0},
        {"two.txt", twoLines, u"start*needle*end"_s, kCounting, true, 0},
        {"two.txt", twoLines, u"needle"_s, kCounting, true, int(needles + 1)},
        {"two16.txt", Utf16(QString::fromUtf8(twoLines), false), u"needle"_s, kCounting, true,
         int(needles + 1)},
        {"two16.txt", Utf16(QString::fromUtf8(twoLines), true), u"\u00e9*end"_s, kCounting, true,
         0},
        {"late.txt", late, u"start*needle"_s, kCounting, true, 0},
        {"late.txt", late, u"x?ee*le"_s, kCountingCase, true, 0},
        {"late.txt", late, u"needle"_s, kCounting, true, 1},
        {"late.txt", late, u"x*second"_s, kCounting, false, 0},
        {"late16.txt", Utf16(QString::fromLatin1(late), false), u"start*needle"_s, kCounting, true,
         0},
    };
    for (const auto &c : cases)
        ExpectFile(dir, c);
}

TEST(KelMatchFile, MatchFileRunsConcurrently)
{
    quarrix::test::TempDir dir;
    QStringList paths;
    // Files differ in a leading run of 0 to 7000 "x", each followed by a line with two "abc".
    for (int i = 0; i < 8; ++i)
        paths << dir.write(u"f%1.txt"_s.arg(i), QByteArray(i * 1000, 'x') + "\nabc abc\n");
    TKelMatch matcher;
    Configure(matcher, u"ABC"_s, kCounting);
    std::vector<std::thread> workers;
    // Four threads share one configured matcher and call only MatchFile; the total must be 4
    // threads × 8 files × 2 hits = 64.
    std::atomic<int> hits = 0;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&] {
            for (const QString &path : paths)
                hits += matcher.MatchFile(path).hitsCount;
        });
    }
    for (auto &worker : workers)
        worker.join();
    EXPECT_EQ(hits, 4 * 8 * 2);
}
