#include "core/textcodec.h"
#include "core/textlinereader.h"
#include "support/tempdir.h"
#include "support/utf16bytes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::RawLine;
using quarrix::TextCodec;
using quarrix::TextLineReader;

namespace {

using quarrix::test::Utf16;

/// What a reader gave: each line's text decoded from its parts, the offsets in the
/// decoded line where it was cut, and every byte it handed out.
struct ReadOut
{
    QStringList lines;
    QList<QList<qsizetype>> cuts;
    QByteArray bytes;
    qsizetype longestPart = 0;
};

ReadOut ReadAll(const QString &path, qsizetype pieceSize, qsizetype longLineSize)
{
    TextLineReader reader(pieceSize, longLineSize);
    EXPECT_TRUE(reader.Open(path));
    ReadOut out;
    out.bytes = reader.Bom();
    QString text;
    QList<qsizetype> cuts;
    RawLine line;
    while (reader.Next(line)) {
        TextCodec::DecodeAppend(line.text, reader.Encoding(), text);
        out.bytes += line.text;
        out.bytes += line.lineBreak;
        if (line.continues) {
            EXPECT_TRUE(line.lineBreak.isEmpty());
            out.longestPart = std::max(out.longestPart, line.text.size());
            cuts.append(text.size());
            continue;
        }
        out.lines.append(std::exchange(text, QString()));
        out.cuts.append(std::exchange(cuts, {}));
    }
    out.bytes += reader.Tail();
    return out;
}

const QString kCat = u"\U0001F408"_s;

const struct
{
    const char *name;
    QByteArray bytes;
} kFiles[] = {
    {"ANSI, every break", "ab\r\ncd\ref\ngh\n\r\r\n"},
    {"UTF-8 characters of two, three and four bytes",
     "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x90\x88z\xF0\x9F\x90\x88\r\n\xE2\x82\xAC"},
    {"invalid UTF-8 bytes",
     "\xE2\x82 \xFF\xC3\xF0\x9F\x90\x80\x80\x80\x80\xED\xA0\x80\xC3\xF0\x9F\n\xE0\x80\x80\xF4\x90"},
    {"UTF-16 LE", Utf16(kCat + u"a"_s + kCat + kCat + u"\r\n"_s + QChar(0xD800) + u"b"_s, false)},
    {"UTF-16 BE with an odd last byte", Utf16(u"a"_s + kCat + u"b\r"_s + kCat, true) + 'x'},
};

} // namespace

// A line longer than the long-line size comes in parts that each decode to their share
// of its text: never cut inside a character, nor between the units of a surrogate
// pair; the parts, breaks and tail are every byte of the file; parts stay within the
// size unless one character alone is longer.
TEST(TextLineReader, LongLinesComeInPartsCutAtCharacters)
{
    quarrix::test::TempDir dir;
    for (const auto &file : kFiles) {
        const QString path = dir.write(u"f.txt"_s, file.bytes);
        const ReadOut whole = ReadAll(path, 1024, 1024);
        for (const qsizetype piece : {qsizetype(1), qsizetype(5), qsizetype(1024)}) {
            for (qsizetype longLine = 1; longLine <= file.bytes.size(); ++longLine) {
                SCOPED_TRACE(std::string(file.name) + ", pieces of " + std::to_string(piece) +
                             ", parts of " + std::to_string(longLine));
                const ReadOut parts = ReadAll(path, piece, longLine);
                EXPECT_EQ(parts.bytes, file.bytes);
                EXPECT_EQ(parts.lines, whole.lines);
                EXPECT_LE(parts.longestPart, std::max<qsizetype>(longLine, 4));
                for (qsizetype i = 0; i < parts.lines.size() && i < whole.lines.size(); ++i) {
                    const QString &text = whole.lines[i];
                    for (const qsizetype cut : parts.cuts[i]) {
                        EXPECT_FALSE(text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
                            << "cut at unit " << cut << " of line " << i;
                    }
                }
            }
        }
    }
}

// Whether a cut is a boundary when the bytes after it are not all known yet: a sequence
// the next bytes could complete counts as spanning it.
TEST(TextLineReader, ACutBeforeUnknownBytesIsNoBoundaryWhenTheyCouldCompleteACharacter)
{
    using quarrix::TextEncoding;
    EXPECT_FALSE(TextCodec::IsCharacterBoundary("a\xE2\x82", 2, TextEncoding::Utf8));
    EXPECT_TRUE(TextCodec::IsCharacterBoundary("a\xE2\x82", 1, TextEncoding::Utf8));
    EXPECT_TRUE(TextCodec::IsCharacterBoundary("a\xE2\x82"
                                               "b",
                                               2, TextEncoding::Utf8));
    EXPECT_TRUE(TextCodec::IsCharacterBoundary("\x80\x80\x80\x80", 3, TextEncoding::Ansi));
    EXPECT_FALSE(TextCodec::IsCharacterBoundary("\x3D\xD8", 2, TextEncoding::Utf16LE));
    EXPECT_TRUE(TextCodec::IsCharacterBoundary(QByteArray("\x3D\xD8"
                                                          "a\0",
                                                          4),
                                               2, TextEncoding::Utf16LE));
    EXPECT_FALSE(TextCodec::IsCharacterBoundary("\xD8\x3D\xDC\x08", 2, TextEncoding::Utf16BE));
    EXPECT_FALSE(TextCodec::IsCharacterBoundary("ab", 1, TextEncoding::Utf16BE));
}
