/*
 * Tests FileIconReader::Count and IconAt against byte images built in memory. A lone .ico counts
 * as one icon and comes back unchanged. A program's group icon resources are each rebuilt into a
 * standalone .ico from the RT_ICON images they name by id. Little-endian helpers write the 6-byte
 * directory header and the 16-byte entries, and test::PeWithResources wraps resources in a program
 * image. Damaged or icon-free input must yield no icon at index 0, though some such inputs still
 * count one.
 */
#include "shell/fileiconreader.h"

#include "core/fixturebuilders.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Resource type numbers passed to PeWithResources, one for single images and one for group
// directories.
constexpr quint32 kIconType = 3;
constexpr quint32 kGroupIconType = 14;

void PutLe16(QByteArray &bytes, quint16 value)
{
    // Low byte first, so 0x1234 is written as 0x34 then 0x12.
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void PutLe32(QByteArray &bytes, quint32 value)
{
    PutLe16(bytes, quint16(value & 0xFFFF));
    PutLe16(bytes, quint16(value >> 16));
}

// A directory header (reserved 0, type 1, count) and one entry's common part.
QByteArray IconDirectory(quint16 count)
{
    QByteArray bytes;
    PutLe16(bytes, 0);
    PutLe16(bytes, 1);
    PutLe16(bytes, count);
    return bytes;
}

void PutEntryStart(QByteArray &bytes, quint8 size)
{
    // Width and height both take size, followed by a zero colour count and a zero reserved byte,
    // which makes eight bytes with planes and bits.
    bytes.append(char(size)).append(char(size)).append('\0').append('\0');
    PutLe16(bytes, 1);  // planes
    PutLe16(bytes, 32); // bits
}

// An .ico file holding the images (any bytes stand for the image data here).
QByteArray IconFile(const QList<QByteArray> &images)
{
    QByteArray bytes = IconDirectory(quint16(images.size()));
    // Images start after the 6-byte header and one 16-byte entry each, so with two images the
    // first lands at offset 6 + 32 = 38.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const QByteArray &image : images) {
        PutEntryStart(bytes, 16);
        PutLe32(bytes, quint32(image.size()));
        PutLe32(bytes, offset);
        offset += quint32(image.size());
    }
    for (const QByteArray &image : images)
        bytes.append(image);
    return bytes;
}

// A group icon resource naming RT_ICON resources by id.
QByteArray GroupIcon(const QList<std::pair<quint16, quint32>> &idsAndSizes)
{
    QByteArray bytes = IconDirectory(quint16(idsAndSizes.size()));
    // Group entries are 14 bytes: the same first 12 bytes as an .ico entry, ending in a 16-bit
    // resource id instead of a 32-bit file offset.
    for (const auto &[id, size] : idsAndSizes) {
        PutEntryStart(bytes, 16);
        PutLe32(bytes, size);
        PutLe16(bytes, id);
    }
    return bytes;
}

int CountOf(QByteArray bytes)
{
    // The bytes are taken by value because QBuffer wraps a non-const QByteArray pointer.
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return FileIconReader::Count(buffer);
}

std::optional<QByteArray> IconOf(QByteArray bytes, int index)
{
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    return FileIconReader::IconAt(buffer, index);
}

QByteArray ProgramWithTwoIcons()
{
    return test::PeWithResources({
        {kIconType, 1, QByteArray("first image")},
        {kIconType, 2, QByteArray("second image, larger")},
        {kIconType, 7, QByteArray("other icon")},
        {kGroupIconType, 101, GroupIcon({{1, 11}, {2, 20}})},
        {kGroupIconType, 102, GroupIcon({{7, 10}})},
    });
}

TEST(FileIconReader, IconFileIsOneIcon)
{
    const QByteArray ico = IconFile({"image one", "image two"});
    EXPECT_EQ(CountOf(ico), 1);
    EXPECT_EQ(IconOf(ico, 0), ico);
    EXPECT_EQ(IconOf(ico, 1), std::nullopt);
}

TEST(FileIconReader, ProgramIconsBecomeIconFiles)
{
    const QByteArray program = ProgramWithTwoIcons();
    EXPECT_EQ(CountOf(program), 2);
    // Group 101 must become an .ico whose images follow its listed order, ids 1 then 2, with
    // offsets recomputed from their sizes.
    EXPECT_EQ(IconOf(program, 0), IconFile({"first image", "second image, larger"}));
    EXPECT_EQ(IconOf(program, 1), IconFile({"other icon"}));
    EXPECT_EQ(IconOf(program, 2), std::nullopt);
    EXPECT_EQ(IconOf(program, -1), std::nullopt);
}

TEST(FileIconReader, FilesWithoutIconsOrDamagedOnesGiveNone)
{
    const QByteArray ico = IconFile({"image"});
    QByteArray imageOutside = ico;
    // Overwrites the first entry's offset field, 12 bytes into the entry after the 6-byte header,
    // with a value far past the end of the file.
    qToLittleEndian<quint32>(0xFFFFFFF0, imageOutside.data() + 6 + 12);
    QByteArray noImages = ico;
    // Zeroes the header's image count.
    qToLittleEndian<quint16>(0, noImages.data() + 4);
    const QByteArray missingImage =
        test::PeWithResources({{kGroupIconType, 1, GroupIcon({{9, 4}})}});
    const QByteArray hugeGroup = test::PeWithResources(
        {{kIconType, 1, QByteArray("x")}, {kGroupIconType, 1, IconDirectory(0xFFFF)}});
    const struct
    {
        const char *what;
        QByteArray bytes;
        int count;
    } cases[] = {
        {"empty", {}, 0},
        {"text", QByteArray("just text"), 0},
        {"program without icons", test::PeWithVersion(1, 0, 0, 0), 0},
        {"image outside the file", imageOutside, 0},
        {"icon file without images", noImages, 0},
        {"group naming a missing image", missingImage, 1},
        {"group claiming 65535 images", hugeGroup, 1},
        {"program cut short", ProgramWithTwoIcons().left(0x240), 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CountOf(c.bytes), c.count) << c.what;
        // Every case expects no icon at index 0, including the two whose count is 1.
        EXPECT_EQ(IconOf(c.bytes, 0), std::nullopt) << c.what;
    }
}

} // namespace
} // namespace quarrix
