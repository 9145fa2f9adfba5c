/*
 * Checks that replacing while reading a file in pieces gives byte for byte what replacing in the
 * whole file, read at once, gives. A table of awkward inputs runs through both at piece sizes from
 * 1 byte to 128 KiB: mixed breaks, byte-order marks, invalid UTF-8, NUL bytes, UTF-16 of odd
 * length and searches that hold a break. The preview is checked against what the replace writes.
 * Further tests rewrite a hard-linked file from its copy, and replace in a 64 MiB file of short
 * lines and in one 64 MiB line, each in a forked child with a limited address space.
 */
#include "commands/textreplace.h"
#include "core/textfile.h"
#include "support/addressspacelimit.h"
#include "support/tempdir.h"
#include "support/utf16bytes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ReplaceInFileResult;
using quarrix::TextFile;
using quarrix::TextReplace;

namespace {

// One table entry: the name shown in the trace, the file's raw bytes, the search and replacement
// texts, and whether matching is case sensitive.
struct StreamCase
{
    const char *name;
    QByteArray bytes;
    QString search;
    QString replace;
    bool caseSensitive;
};

/// The file as replacing in its whole text, read at once, makes it, and how many
/// lines change: what the replace did before it read files in pieces.
QByteArray WholeFileResult(const QString &path, const StreamCase &c, int &changedLines)
{
    // Replaces only in lines that LineContains accepts, and counts a line only when its text
    // really differs. A replacement equal to its match, as in the "replaced by itself" cases,
    // therefore counts no change, and the pieced replace must then leave the file untouched.
    auto content = TextFile::Read(path);
    EXPECT_TRUE(content.has_value());
    changedLines = 0;
    for (QString &line : content->lines) {
        if (!TextReplace::LineContains(line, c.search, c.caseSensitive))
            continue;
        QString replaced = TextReplace::ReplaceInLine(line, c.search, c.replace, c.caseSensitive);
        if (replaced != line) {
            line = replaced;
            ++changedLines;
        }
    }
    return TextFile::Serialize(*content);
}

using quarrix::test::Utf16;

// The explicit size keeps embedded NUL bytes. The size 10 takes the literal's nine written bytes
// plus its terminating NUL, so the file ends in a NUL too.
QByteArray WithNul(const char *text, qsizetype size)
{
    return QByteArray(text, size);
}

// The 606-byte line is longer than every piece size but the largest. The UTF-16 cases add a stray
// last byte or split break bytes across characters, so a piece boundary can fall inside a
// character.
const StreamCase kCases[] = {
    {"mixed breaks, no final one", "cat\ndog\r\ncat\rcat", u"cat"_s, u"lion"_s, true},
    {"final break kept", "cat\r\n", u"cat"_s, u"a"_s, true},
    {"empty file", "", u"cat"_s, u"dog"_s, true},
    {"only breaks", "\r\n\r\r\n\n\r", u"cat"_s, u"dog"_s, true},
    {"nothing found", "no match here\n", u"cat"_s, u"dog"_s, true},
    {"replaced by itself", "Cat CAT\ncat\n", u"cat"_s, u"cat"_s, true},
    {"folded replaced by itself", "CAT\n", u"cat"_s, u"CAT"_s, false},
    {"case folded", "Cat CAT cAt\r\nx\n", u"cat"_s, u"dog"_s, false},
    {"line longer than a piece", QByteArray(300, 'a') + "cat" + QByteArray(300, 'b') + "\r\n",
     u"cat"_s, u"dog dog"_s, true},
    {"UTF-8 with mark", "\xEF\xBB\xBF\xE2\x82\xAC cat\r\n\xE7\x8C\xAB \xF0\x9F\x90\x88\n", u"cat"_s,
     u"\U0001F408 \u20AC"_s, true},
    {"mark alone", "\xEF\xBB\xBF", u"cat"_s, u"dog"_s, true},
    {"invalid UTF-8 bytes",
     "\xFF cat \xC3\n\xE2\x82 cat\r\xC0\xAF cat \xED\xA0\x80 \xF4\x90\x80\x80\n", u"cat"_s,
     u"\u00e9"_s, true},
    {"NUL bytes", WithNul("\0cat\0\n\0\r\0", 10), u"cat"_s, u"dog"_s, true},
    {"UTF-16 LE, odd last byte", Utf16(u"cat\r\ndog\ncat\r"_s, false) + 'x', u"cat"_s, u"\u732b"_s,
     true},
    {"UTF-16 BE, odd last byte", Utf16(u"a cat\rcat\r\n"_s, true) + 'x', u"cat"_s, u"dog"_s, true},
    {"UTF-16 break bytes inside characters", Utf16(u"\u0a0d cat \u0d0a\n\u0a00cat"_s, false),
     u"cat"_s, u"x"_s, true},
    {"search across a break", "cat\ndog\r\ncat\rdog", u"t\nd"_s, u"x"_s, true},
    {"search starting with a break", "cat\r\ndog\n", u"\ndog"_s, u"x"_s, true},
    {"non-ASCII letters folded in the replacement only", "\xC3\x89t\xC3\xA9 \xC3\xA9t\xC3\xA9\n",
     u"\u00e9t\u00e9"_s, u"x"_s, false},
    {"search for an invalid byte", "a\xFF b\n\xC3\xA9\n", QString(QChar(0xDCFF)), u"x"_s, true},
    {"UTF-16 lone surrogates", Utf16(u"cat "_s + QChar(0xD800) + u" x\n"_s + QChar(0xDC00), true),
     u"cat"_s, u"dog"_s, true},
};

} // namespace

// Replacing in pieces, however small, gives byte for byte what replacing in the whole
// text gives, and changes nothing where the whole text would not change.
TEST(StreamedReplace, PiecesGiveWhatTheWholeFileGives)
{
    for (const StreamCase &c : kCases) {
        // A piece of 1 byte splits every multi-byte character and every CR LF pair; 128 KiB holds
        // each whole file in one piece.
        for (const qsizetype pieceSize : {1, 2, 3, 7, 64, 128 * 1024}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceSize));
            quarrix::test::TempDir dir;
            const QString path = dir.write(u"f.txt"_s, c.bytes);
            int expectedChanges = 0;
            const QByteArray expected = WholeFileResult(path, c, expectedChanges);
            const ReplaceInFileResult result = TextReplace::ReplaceInFileInPieces(
                path, c.search, c.replace, c.caseSensitive, pieceSize);
            EXPECT_EQ(result.changedLines, expectedChanges);
            EXPECT_EQ(result.outcome, expectedChanges > 0 ? ReplaceInFileResult::Replaced
                                                          : ReplaceInFileResult::Unchanged)
                << result.error.toStdString();
            // A file with no change must keep its original bytes, not a re-serialized form of
            // them.
            EXPECT_EQ(dir.read(u"f.txt"_s), expectedChanges > 0 ? expected : c.bytes);
        }
    }
}

// The preview works out, without writing, byte for byte what the replace writes.
TEST(StreamedReplace, PreviewGivesWhatTheReplaceWrites)
{
    // The preview runs first, on the untouched file, since the replace then overwrites it.
    // oldBytes must equal the original and newBytes the rewritten file.
    for (const StreamCase &c : kCases) {
        SCOPED_TRACE(c.name);
        quarrix::test::TempDir dir;
        const QString path = dir.write(u"f.txt"_s, c.bytes);
        const quarrix::ReplacePreview preview =
            TextReplace::PreviewInFile(path, c.search, c.replace, c.caseSensitive);
        const ReplaceInFileResult result =
            TextReplace::ReplaceInFile(path, c.search, c.replace, c.caseSensitive);
        EXPECT_EQ(preview.outcome, result.outcome);
        EXPECT_EQ(preview.changedLines, result.changedLines);
        if (result.outcome == ReplaceInFileResult::Replaced) {
            EXPECT_EQ(preview.oldBytes, c.bytes);
            EXPECT_EQ(preview.newBytes, dir.read(u"f.txt"_s));
        }
    }
}

// A file with several names is rewritten in place: the new content is made from the
// recovery copy (or the backup copy), as the file itself is overwritten meanwhile.
TEST(StreamedReplace, InPlaceRewriteReadsTheOldContentFromItsCopy)
{
    quarrix::test::TempDir dir;
    // Each "a" grows into 11 bytes. The file of 200 three-byte lines plus "\xFF a" grows from 603
    // to 2613 bytes, so writing in place passes the point being read, and the old content has to
    // come from elsewhere.
    const QByteArray old = QByteArray("a\r\n").repeated(200) + "\xFF a";
    for (const bool withBackup : {false, true}) {
        SCOPED_TRACE(withBackup ? "with a backup copy" : "with a recovery copy");
        const QString path = dir.write(u"f.txt"_s, old);
        const QString other = dir.filePath(u"other name.txt"_s);
        // The second pass makes the link again; link fails if the name already exists.
        QFile::remove(other);
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()),
                  0);
        QString backup;
        if (withBackup)
            backup = dir.write(u"f.~txt"_s, old);
        const ReplaceInFileResult result =
            TextReplace::ReplaceInFileInPieces(path, u"a"_s, u"longer text"_s, true, 5, {}, backup);
        ASSERT_EQ(result.outcome, ReplaceInFileResult::Replaced) << result.error.toStdString();
        const QByteArray expected =
            QByteArray("longer text\r\n").repeated(200) + "\xFF longer text";
        EXPECT_EQ(dir.read(u"f.txt"_s), expected);
        // Both names show the new content, so the file was rewritten in place and not replaced by
        // a new file.
        EXPECT_EQ(dir.read(u"other name.txt"_s), expected);
        if (withBackup) {
            EXPECT_EQ(dir.read(u"f.~txt"_s), old);
        }
    }
}

// A file many times larger than the memory left, of short lines, is replaced: memory
// follows the longest line, not the file. Run in a child, whose address space is limited.
TEST(StreamedReplace, AFileLargerThanTheMemoryLeftIsReplaced)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#else
    quarrix::test::TempDir dir;
    // Blocks of eight lines, one of which changes.
    const QByteArray plain = QByteArray("nothing to see here\n").repeated(7);
    // A block is 7 lines of 20 bytes plus one of 23, 163 bytes in all. 64 MiB divided by 163 gives
    // 411710 blocks, one changed line each, and that is the changedLines the child requires.
    const QByteArray block = plain + "a cat and another cat\r\n";
    const qsizetype blocks = 64 * 1024 * 1024 / block.size();
    const QString large = dir.write(u"large.txt"_s, block.repeated(blocks));
    // The limit is set only in the child, so the test process keeps its memory. _exit ends the
    // child without running the test framework's exit code, and the exit status carries the
    // verdict back.
    const pid_t child = ::fork();
    if (child == 0) {
        quarrix::test::LimitAddressSpace(24 * 1024);
        const ReplaceInFileResult done =
            TextReplace::ReplaceInFile(large, u"cat"_s, u"dog"_s, true);
        ::_exit(done.outcome == ReplaceInFileResult::Replaced && done.changedLines == blocks ? 0
                                                                                             : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read(u"large.txt"_s), (plain + "a dog and another dog\r\n").repeated(blocks));
#endif
}

// A line many times longer than the memory left is replaced in parts. Run in a child,
// whose address space is limited.
TEST(StreamedReplace, ALineLongerThanTheMemoryLeftIsReplaced)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs an unlimited address space";
#else
    quarrix::test::TempDir dir;
    // A block is 64 bytes, so 64 MiB holds exactly 1048576 blocks. Having no break, they form one
    // line, hence changedLines of 1. The replacement is 3 UTF-8 bytes, as "cat" is, so the file
    // keeps its size.
    const QByteArray block = QByteArray(61, 'x') + "cat";
    const qsizetype blocks = 64 * 1024 * 1024 / block.size();
    const QString large = dir.write(u"one line.txt"_s, block.repeated(blocks));
    const pid_t child = ::fork();
    if (child == 0) {
        quarrix::test::LimitAddressSpace(24 * 1024);
        const ReplaceInFileResult done =
            TextReplace::ReplaceInFile(large, u"cat"_s, u"\u732b"_s, true);
        ::_exit(done.outcome == ReplaceInFileResult::Replaced && done.changedLines == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.read(u"one line.txt"_s), (QByteArray(61, 'x') + "\xE7\x8C\xAB").repeated(blocks));
#endif
}
