/*
 * Checks that EditorFile turns file bytes into editor text plus one line-break entry per block,
 * and writes them back unchanged. Each test writes bytes into a TempDir and opens them. BlocksOf
 * then rebuilds the blocks a text control would make, and those blocks go to Save together with
 * Open's blockEnds, so blocks and entries must line up in count and order. Other tests cover the
 * break given to new lines, the encoding kept across a missing file, error texts, and the joining
 * of many like-ended lines into shared blocks.
 */
#include "editor/editorfile.h"

#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::EditorFile;
using quarrix::LineBreak;
using quarrix::TextEncoding;
using quarrix::test::TempDir;

namespace {

// The blocks a text control makes of the editor's text: it starts a new one at every LF
// and at the other block-splitting characters.
QStringList BlocksOf(const QString &text)
{
    // Starting with one empty block makes empty text give one block, and text ending in a break
    // give a trailing empty block: "a\nb\n" gives "a", "b" and "".
    QStringList blocks{QString()};
    for (QChar c : text) {
        // Whatever EditorFile::SplitsBlock accepts also closes a block, so the split follows the
        // editor's own rule rather than a separate list of characters.
        if (c == u'\n' || EditorFile::SplitsBlock(c))
            blocks.append(QString());
        else
            blocks.last() += c;
    }
    return blocks;
}

// `count` numbered lines, each ended by `lineBreak`.
QByteArray ManyLines(qsizetype count, const QByteArray &lineBreak)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < count; ++i)
        bytes += "line " + QByteArray::number(i) + lineBreak;
    return bytes;
}

} // namespace

// A round trip through Open, BlocksOf and Save must give back the exact bytes for every case:
// mixed and lone breaks, no final break, empty input, NUL and invalid UTF-8, byte-order marks, an
// odd trailing byte, and files of at least kJoinedLinesFrom lines that may be joined.
TEST(EditorFile, AFileOpenedAndSavedUnchangedStaysByteIdentical)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"LF", "one\ntwo\n"},
        {"mixed CR LF and LF", "one\r\ntwo\nthree\r\n\r\nfour"},
        {"lone CR and LF CR", "a\rb\n\rc"},
        {"no final break", "last line"},
        {"empty", ""},
        {"only breaks", "\n\r\n\r"},
        {"NUL and invalid UTF-8", QByteArray("a\0b\xff\xfe\n\xc3(\x80z", 11)},
        {"UTF-8 with mark and a paragraph separator",
         "\xEF\xBB\xBFx\xE2\x80\xA9y\xEF\xB7\x90z\r\n"},
        {"UTF-16 BE with mark", QByteArray("\xFE\xFF\x00h\x00i\x00\r\x00\n\x00!", 12)},
        {"UTF-16 LE with an odd last byte", QByteArray("\xFF\xFEh\x00\n\x00i\x00\x41", 9)},
        // Many lines: joined into blocks when they all end alike and hold no line
        // separator, one block per line otherwise.
        {"many LF lines", ManyLines(EditorFile::kJoinedLinesFrom, "\n")},
        {"many CR LF lines, no final break",
         ManyLines(EditorFile::kJoinedLinesFrom, "\r\n") + "end"},
        {"many lines, one with a paragraph separator",
         ManyLines(EditorFile::kJoinedLinesFrom, "\n") + "a\xE2\x80\xA9z\n" + ManyLines(70, "\n")},
        {"many lines, one with a line separator",
         ManyLines(EditorFile::kJoinedLinesFrom, "\n") + "a\xE2\x80\xA8z\n"},
        {"many lines, mixed breaks", ManyLines(EditorFile::kJoinedLinesFrom, "\n") + "x\r\ny\n"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        // One file name is overwritten for each case, so every case starts from its own bytes.
        const QString path = dir.write(u"file.txt"_s, c.bytes);
        EditorFile file;
        const auto opened = file.Open(path);
        ASSERT_TRUE(opened.Succeeded()) << c.name;
        const QStringList blocks = BlocksOf(opened.Value().text);
        // Save pairs blocks with blockEnds entries by position, so the counts are checked before
        // anything is written.
        ASSERT_EQ(blocks.size(), opened.Value().blockEnds.size()) << c.name;
        ASSERT_TRUE(file.Save(path, blocks, opened.Value().blockEnds).Succeeded()) << c.name;
        EXPECT_EQ(dir.read(u"file.txt"_s), c.bytes) << c.name;
    }
}

// The first break in a file sets the default for added blocks: CR LF comes first here, so new
// lines get CR LF even though "two" ends in LF.
TEST(EditorFile, NewLinesTakeTheFirstBreakOfTheFileAndLfInANewFile)
{
    TempDir dir;
    const QString path = dir.write(u"crlf.txt"_s, "one\r\ntwo\nthree");
    EditorFile file;
    const auto opened = file.Open(path);
    ASSERT_TRUE(opened.Succeeded());
    EXPECT_EQ(file.DefaultBreak(), LineBreak::CrLf);
    // After the two inserts the list reads CR LF, LF, new, new, then the original no-break entry
    // of "three", which now belongs to the empty last block. So "new" and "three" both take the
    // default CR LF, and the file ends with no break after the empty block.
    QList<int> ends = opened.Value().blockEnds;
    // A line typed after "two", and a final break after "three".
    ends.insert(2, EditorFile::kNewBlock);
    ends.insert(3, EditorFile::kNewBlock);
    ASSERT_TRUE(
        file.Save(path, {u"one"_s, u"two"_s, u"new"_s, u"three"_s, QString()}, ends).Succeeded());
    EXPECT_EQ(dir.read(u"crlf.txt"_s), "one\r\ntwo\nnew\r\nthree\r\n");

    // Opening a path that does not exist succeeds with empty text and resets the default break to
    // LF. The one kNewBlock entry between "a" and "b" saves as LF, and "b", which has no entry,
    // gets no break.
    const QString missing = dir.filePath(u"new.txt"_s);
    const auto empty = file.Open(missing);
    ASSERT_TRUE(empty.Succeeded());
    EXPECT_EQ(empty.Value().text, QString());
    EXPECT_EQ(file.DefaultBreak(), LineBreak::Lf);
    ASSERT_TRUE(file.Save(missing, {u"a"_s, u"b"_s}, {EditorFile::kNewBlock}).Succeeded());
    EXPECT_EQ(dir.read(u"new.txt"_s), "a\nb");
}

// Encoding starts as Ansi. After a UTF-16 BE file is opened, opening a missing file keeps that
// encoding, so Save writes the new text with that file's mark and byte order.
TEST(EditorFile, AMissingFileKeepsTheEditorEncodingForItsSave)
{
    TempDir dir;
    EditorFile file;
    EXPECT_EQ(file.Encoding(), TextEncoding::Ansi);
    ASSERT_TRUE(file.Open(dir.write(u"be.txt"_s, "\xFE\xFF\x00x")).Succeeded());
    ASSERT_TRUE(file.Open(dir.filePath(u"gone.txt"_s)).Succeeded());
    EXPECT_EQ(file.Encoding(), TextEncoding::Utf16BE);
    // An empty blockEnds list with a single block writes that block with no break.
    ASSERT_TRUE(file.Save(dir.filePath(u"gone.txt"_s), {u"y"_s}, {}).Succeeded());
    EXPECT_EQ(dir.read(u"gone.txt"_s), QByteArray("\xFE\xFF\x00y", 4));
}

// Errors begin with the action and the path: "open " plus the path for a directory, and "save "
// plus the path and ": " for a read-only file. The failed save leaves the old bytes in place.
TEST(EditorFile, FailuresNameThePathAndLeaveTheFileAsItWas)
{
    TempDir dir;
    EditorFile file;
    const auto folder = file.Open(dir.mkdir(u"folder"_s));
    ASSERT_FALSE(folder.Succeeded());
    EXPECT_TRUE(folder.ErrorText().startsWith(u"open "_s + dir.filePath(u"folder"_s)));

    const QString path = dir.write(u"locked.txt"_s, "keep\n");
    // Owner-read-only permission lets Open succeed but makes the later save fail.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    ASSERT_TRUE(file.Open(path).Succeeded());
    const quarrix::Outcome saved = file.Save(path, {u"changed"_s}, {});
    ASSERT_FALSE(saved.Succeeded());
    EXPECT_TRUE(saved.ErrorText().startsWith(u"save "_s + path + u": "_s));
    EXPECT_EQ(dir.read(u"locked.txt"_s), "keep\n");
}

// With 3 * kLinesPerBlock + kJoinedLinesFrom lines all ending in CR LF, Open sets JoinsLines and
// packs kLinesPerBlock lines into each block. Lines inside a block are separated by U+2028, and
// the expected count is lineCount / kLinesPerBlock + 1.
TEST(EditorFile, ManyLinesEndingAlikeShareBlocksAndALineSeparatorSavesAsTheirBreak)
{
    TempDir dir;
    const qsizetype lineCount = 3 * EditorFile::kLinesPerBlock + EditorFile::kJoinedLinesFrom;
    const QString path = dir.write(u"log.txt"_s, ManyLines(lineCount, "\r\n"));
    EditorFile file;
    const auto opened = file.Open(path);
    ASSERT_TRUE(opened.Succeeded());
    EXPECT_TRUE(file.JoinsLines());
    QStringList blocks = BlocksOf(opened.Value().text);
    EXPECT_EQ(blocks.size(), lineCount / EditorFile::kLinesPerBlock + 1);
    EXPECT_TRUE(blocks.first().startsWith(u"line 0\u2028line 1\u2028"_s));
    // A new line typed inside a block, as the control's line separator.
    blocks.first().prepend(u"new\u2028"_s);
    ASSERT_TRUE(file.Save(path, blocks, opened.Value().blockEnds).Succeeded());
    EXPECT_EQ(dir.read(u"log.txt"_s), "new\r\n" + ManyLines(lineCount, "\r\n"));

    // A two-line file falls below kJoinedLinesFrom, so reopening with the same EditorFile turns
    // joining off.
    ASSERT_TRUE(file.Open(dir.write(u"short.txt"_s, "a\nb\n")).Succeeded());
    EXPECT_FALSE(file.JoinsLines());
}
