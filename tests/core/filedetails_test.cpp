#include "core/filedetails.h"

#include "core/kelcommonunit.h"
#include "fixturebuilders.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

QString DetailsOf(const QString &name, const QByteArray &bytes)
{
    const test::TempDir dir;
    return FileDetails::GetFileDetails(dir.write(name, bytes));
}

QByteArray Patched(QByteArray bytes, qsizetype offset, QByteArrayView replacement)
{
    bytes.replace(offset, replacement.size(), replacement.toByteArray());
    return bytes;
}

TEST(FileDetails, DetailsByNameAndContent)
{
    const QByteArray jpeg = test::BaselineJpeg(640, 480);
    const QByteArray pe = test::PeWithVersion(1, 2, 17, 0);
    const struct
    {
        QString name;
        QByteArray bytes;
        QString details;
    } cases[] = {
        {u"app.exe"_s, pe, u"1.2.17.0"_s},
        {u"lib.dll"_s, test::PeWithVersion(65535, 0, 4, 65534, true), u"65535.0.4.65534"_s},
        // Executable extensions are case-sensitive, and ".exe" is no image extension.
        {u"APP.EXE"_s, pe, u""_s},
        {u"app.exe.txt"_s, pe, u""_s},
        {u"photo.jpg"_s, jpeg, u"640 x 480"_s},
        {u"photo.JPG"_s, jpeg, u"640 x 480"_s},
        {u"photo.Jpeg"_s, jpeg, u"640 x 480"_s},
        {u"photo.jpe"_s, jpeg, u""_s},
        {u"a.jpg"_s, "not a jpeg"_ba, u""_s},
        // SOF1 (extended sequential) counts like baseline; progressive gives nothing.
        {u"ext.jpg"_s, Patched(jpeg, 22, "\xC1"), u"640 x 480"_s},
        {u"prog.jpg"_s, test::ProgressiveJpeg(640, 480), u""_s},
        {u"zero.jpg"_s, test::BaselineJpeg(0, 480), u""_s},
        {u"image.png"_s, test::Png(800, 600), u"800 x 600"_s},
        // Only the low 16 bits of the size are read.
        {u"wide.png"_s, test::Png(65536 + 100, 600), u"100 x 600"_s},
        {u"wrap.png"_s, test::Png(65536, 600), u""_s},
        {u"anim.gif"_s, test::Gif(32, 16), u"32 x 16"_s},
        {u"pic.bmp"_s, test::Bmp(100, 50), u"100 x 50"_s},
        {u"topdown.bmp"_s, test::Bmp(100, -50), u""_s},
        {u"x.bmp"_s, {}, u""_s},
        {u"image.png"_s, test::Bmp(100, 50), u""_s},
        {u"notes.txt"_s, jpeg, u""_s},
        {u"noext"_s, jpeg, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetailsOf(c.name, c.bytes), c.details) << c.name.toStdString();
}

TEST(FileDetails, GifUsesTheFirstImageSeparatorOfTheByteScan)
{
    // Without a global colour table the scan starts right after the screen descriptor;
    // a 0x2C inside the extension block is taken as the image separator.
    QByteArray gif("GIF87a\x80\x02\xE0\x01\x00\x00\x00", 13);
    gif.append("\x21\xFE\x03\x2C", 4).append("\0\0\0\0\x07\0\x05\0\0", 9);
    EXPECT_EQ(DetailsOf(u"comment.gif"_s, gif), u"7 x 5"_s);
    // A global table reaching beyond the end leaves nothing to read.
    QByteArray shortTable = test::Gif(32, 16).left(13 + 100);
    EXPECT_EQ(DetailsOf(u"short.gif"_s, shortTable), u""_s);
}

TEST(FileDetails, JpegWalkEndsAtCorruptSegments)
{
    const QByteArray jpeg = test::BaselineJpeg(640, 480);
    // APP0 length field at offset 4: 0 and 1 are below the length's own two bytes, and a
    // length past the end leaves the walk before it reaches the frame.
    EXPECT_EQ(DetailsOf(u"l0.jpg"_s, Patched(jpeg, 4, QByteArrayView("\0\0", 2))), u""_s);
    EXPECT_EQ(DetailsOf(u"l1.jpg"_s, Patched(jpeg, 4, QByteArrayView("\0\x01", 2))), u""_s);
    EXPECT_EQ(DetailsOf(u"far.jpg"_s, Patched(jpeg, 4, "\xFF\xF0")), u""_s);
    // Markers without a segment (RSTn, TEM) are stepped over.
    QByteArray withRestart = jpeg;
    withRestart.insert(2, "\xFF\xD3\xFF\x01");
    EXPECT_EQ(DetailsOf(u"rst.jpg"_s, withRestart), u"640 x 480"_s);
    // A byte other than FF after a segment ends the scan.
    EXPECT_EQ(DetailsOf(u"gap.jpg"_s, Patched(jpeg, 20, QByteArrayView("\0", 1))), u""_s);
}

TEST(FileDetails, TruncatedFilesGiveNothing)
{
    const struct
    {
        QString name;
        QByteArray bytes;
        qsizetype neededLength; // shortest prefix that still gives the dimensions
    } cases[] = {
        {u"a.jpg"_s, test::BaselineJpeg(640, 480), 30},
        {u"a.png"_s, test::Png(800, 600), 24},
        {u"a.gif"_s, test::Gif(32, 16), 13 + 768 + 8 + 10},
        {u"a.bmp"_s, test::Bmp(100, 50), 54},
        {u"a.exe"_s, test::PeWithVersion(1, 2, 17, 0), 0x200 + 0x58 + 92},
    };
    const test::TempDir dir;
    for (const auto &c : cases) {
        ASSERT_FALSE(FileDetails::GetFileDetails(dir.write(c.name, c.bytes)).isEmpty())
            << c.name.toStdString();
        const QString needed =
            FileDetails::GetFileDetails(dir.write(c.name, c.bytes.left(c.neededLength)));
        EXPECT_FALSE(needed.isEmpty()) << c.name.toStdString();
        for (qsizetype length = 0; length < c.neededLength; ++length) {
            EXPECT_EQ(FileDetails::GetFileDetails(dir.write(c.name, c.bytes.left(length))), u""_s)
                << c.name.toStdString() << " cut at " << length;
        }
    }
}

TEST(FileDetails, NonRegularAndMissingFilesGiveNothing)
{
    const test::TempDir dir;
    EXPECT_EQ(FileDetails::GetFileDetails(dir.filePath(u"missing.png"_s)), u""_s);
    EXPECT_EQ(FileDetails::GetFileDetails(dir.mkdir(u"folder.png"_s)), u""_s);
    EXPECT_EQ(FileDetails::GetFileDetails(dir.mkdir(u"folder.exe"_s)), u""_s);
    const QString fifo = dir.filePath(u"pipe.jpg"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(FileDetails::GetFileDetails(fifo), u""_s);
}

TEST(FileDetails, ReadMWordIsBigEndianAndStopsAtTheEnd)
{
    QByteArray bytes("\x12\x34\x56", 3);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    quint16 word = 0;
    EXPECT_TRUE(FileDetails::ReadMWord(buffer, word));
    EXPECT_EQ(word, 0x1234);
    EXPECT_FALSE(FileDetails::ReadMWord(buffer, word));
}

} // namespace
} // namespace quarrix
