/*
 * Checks that PeVersionReader takes the four-part fixed file version out of a PE image held in
 * memory, for both header kinds. It must give nothing for data that is not PE, or where any single
 * field is damaged. Each damaged case starts from the same fixture and overwrites one
 * little-endian 32-bit value at an offset derived from the fixture's layout, or cuts the file
 * short.
 */
#include "core/peversionreader.h"

#include "fixturebuilders.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Offsets inside the fixture built by test::PeWithVersion (PE32).
constexpr int kPeOffset = 0x80;
// The section table follows the 4-byte signature and the 20-byte file header (24 bytes) and then
// the 224-byte PE32 optional header.
constexpr int kSectionTable = kPeOffset + 24 + 224;
constexpr int kResources = 0x200;
constexpr int kVersionInfo = kResources + 0x58;

// Takes the bytes by value so the QBuffer points at its own copy; a buffer that will not open
// counts as no version.
std::optional<PeVersionReader::FileVersion> VersionOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PeVersionReader::Read(buffer);
}

// Returns a changed copy; the offset must leave four bytes inside the array, because the write
// through data() has no bounds check.
QByteArray WithLe32(QByteArray bytes, int offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
    return bytes;
}

TEST(PeVersionReader, ReadsTheFixedFileVersion)
{
    EXPECT_EQ(VersionOf(test::PeWithVersion(1, 2, 17, 0)),
              (PeVersionReader::FileVersion{1, 2, 17, 0}));
    // The trailing true builds the PE32+ form, whose optional header is laid out differently.
    EXPECT_EQ(VersionOf(test::PeWithVersion(10, 0, 19041, 1, true)),
              (PeVersionReader::FileVersion{10, 0, 19041, 1}));
}

TEST(PeVersionReader, RejectsMalformedFiles)
{
    const QByteArray pe = test::PeWithVersion(1, 2, 17, 0);
    QByteArray elf("\x7F"
                   "ELF\x02\x01\x01",
                   7);
    // The padding means the ELF sample cannot be turned away for length alone.
    elf.append(QByteArray(2000, '\0'));
    // Several cases use values near 0xFFFFFFFF so that offset plus size overflows 32 bits; one
    // makes a subdirectory entry point back at itself, so the reader must bound both its
    // arithmetic and its walk through directories.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"ELF", elf},
        {"MZ only", pe.left(2)},
        {"no PE signature", WithLe32(pe, kPeOffset, 0x4550 + 1)},
        {"PE header beyond the end", WithLe32(pe, 0x3C, 0xFFFFFFF0)},
        {"PE header offset wraps", WithLe32(pe, 0x3C, 0xFFFFFFFF)},
        {"unknown optional header", WithLe32(pe, kPeOffset + 24, 0x107)},
        {"no resource directory entry", WithLe32(pe, kPeOffset + 24 + 92, 2)},
        {"resource RVA in no section", WithLe32(pe, kPeOffset + 24 + 96 + 16, 0x9000)},
        {"section data beyond the end", WithLe32(pe, kSectionTable + 20, 0x7FFFFFF0)},
        {"section data offset wraps", WithLe32(pe, kSectionTable + 20, 0xFFFFFFFF)},
        {"huge section count", WithLe32(pe, kPeOffset + 4, 0xFFFF0000 | 0x14C)},
        {"type entry is a leaf", WithLe32(pe, kResources + 20, 0x18)},
        {"subdirectory beyond the end", WithLe32(pe, kResources + 20, 0xFFFFFFFF)},
        {"subdirectory pointing at itself", WithLe32(pe, kResources + 0x18 + 20, 0x80000018)},
        {"language entry is a directory", WithLe32(pe, kResources + 0x30 + 20, 0x80000030)},
        {"no version type", WithLe32(pe, kResources + 16, 3)},
        {"named type 16", WithLe32(pe, kResources + 16, 0x80000010)},
        {"data RVA in no section", WithLe32(pe, kResources + 0x48, 0x50000)},
        {"data size too small", WithLe32(pe, kResources + 0x48 + 4, 91)},
        {"wrong key", WithLe32(pe, kVersionInfo + 6, 0x00530057)},
        {"no fixed info", WithLe32(pe, kVersionInfo, 92)},
        {"wrong signature", WithLe32(pe, kVersionInfo + 40, 0xFEEF04BE)},
        {"version info beyond the data", pe.left(pe.size() - 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VersionOf(c.bytes), std::nullopt) << c.what;
}

} // namespace
} // namespace quarrix
