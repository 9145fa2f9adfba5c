/*
 * Builds tiny in-memory JPEG, PNG, GIF, BMP and PE files for the file-details tests, holding only
 * the header fields the readers parse. The Put helpers append 16- or 32-bit values in big- or
 * little-endian order. The Set helpers overwrite bytes already present at an offset, so the array
 * must be long enough first. PeWithResources lays out a resource directory tree after a fixed
 * 0x200-byte header block, and PeWithVersion wraps a version block in it; the truncation and
 * patching tests count on the offsets produced here.
 */
#include "fixturebuilders.h"

#include <QtEndian>

namespace quarrix::test {

namespace {

void PutBe16(QByteArray &bytes, quint16 value)
{
    // High byte first.
    bytes.append(char(value >> 8)).append(char(value & 0xFF));
}

void PutLe16(QByteArray &bytes, quint16 value)
{
    // Low byte first; PutLe32 likewise writes the low half before the high half.
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void PutLe32(QByteArray &bytes, quint32 value)
{
    PutLe16(bytes, quint16(value & 0xFFFF));
    PutLe16(bytes, quint16(value >> 16));
}

void SetLe16(QByteArray &bytes, qsizetype offset, quint16 value)
{
    // Writes in place without growing the array, so offset plus two (four in SetLe32) must lie
    // inside it.
    qToLittleEndian(value, bytes.data() + offset);
}

void SetLe32(QByteArray &bytes, qsizetype offset, quint32 value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

// SOI at 0, APP0 marker at 2, its length at 4, its payload from 6 to 19, a fill FF at 20, then FF
// and the frame marker at 21 and 22. After that come the frame length at 23, precision at 25,
// height at 26 and width at 28, so 30 bytes hold the size.
QByteArray JpegWithFrame(uchar frameMarker, quint16 width, quint16 height)
{
    QByteArray bytes("\xFF\xD8", 2);
    // APP0 "JFIF" segment, to be skipped by its length.
    bytes.append("\xFF\xE0", 2);
    // A segment length counts its own two bytes: 2 + 14 payload bytes = 16.
    PutBe16(bytes, 16);
    bytes.append("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // A fill byte before the frame marker.
    bytes.append("\xFF\xFF", 2).append(char(frameMarker));
    // 11 = 2 length bytes + 1 precision + 2 height + 2 width + 1 component count + 3 bytes for the
    // one component.
    PutBe16(bytes, 11);
    bytes.append(char(8));
    // JPEG stores the height before the width.
    PutBe16(bytes, height);
    PutBe16(bytes, width);
    bytes.append("\x01\x01\x11\x00", 4);
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

} // namespace

QByteArray BaselineJpeg(quint16 width, quint16 height)
{
    return JpegWithFrame(0xC0, width, height);
}

QByteArray ProgressiveJpeg(quint16 width, quint16 height)
{
    return JpegWithFrame(0xC2, width, height);
}

QByteArray Png(quint32 width, quint32 height)
{
    // Signature (8) and IHDR length and type (8), then width at 16 and height at 20 as big-endian
    // 32-bit values written in two halves, so 24 bytes carry the size.
    QByteArray bytes("\x89PNG\r\n\x1A\n", 8);
    bytes.append("\0\0\0\x0DIHDR", 8);
    PutBe16(bytes, quint16(width >> 16));
    PutBe16(bytes, quint16(width & 0xFFFF));
    PutBe16(bytes, quint16(height >> 16));
    PutBe16(bytes, quint16(height & 0xFFFF));
    bytes.append("\x08\x02\0\0\0", 5);
    bytes.append("\0\0\0\0", 4); // CRC, not checked by the reader
    return bytes;
}

// The image descriptor's 0x2C lands at 13 + 768 + 8 = 789, with left and top at 790 and 792 and
// width and height at 794 and 796.
QByteArray Gif(quint16 width, quint16 height)
{
    QByteArray bytes("GIF89a", 6);
    PutLe16(bytes, 640); // logical screen, not the image's size
    PutLe16(bytes, 480);
    bytes.append(char(0xF7)).append(char(0)).append(char(0)); // 256-colour global table
    bytes.append(QByteArray(3 * 256, char(0x11)));
    bytes.append("\x21\xF9\x04\0\0\0\0\0", 8); // graphic control extension
    bytes.append(char(0x2C));
    PutLe16(bytes, 0);
    PutLe16(bytes, 0);
    PutLe16(bytes, width);
    PutLe16(bytes, height);
    bytes.append(char(0));
    // LZW minimum code size, one two-byte data sub-block, the block terminator and the trailer.
    bytes.append("\x02\x02\x44\x01\0\x3B", 6);
    return bytes;
}

// A 14-byte file header plus a 40-byte info header give the 54-byte pixel offset, with width at
// offset 18 and height at 22. One 24-bit pixel padded to four bytes makes the 58-byte total.
QByteArray Bmp(qint32 width, qint32 height)
{
    QByteArray bytes("BM", 2);
    PutLe32(bytes, 58); // file size
    PutLe32(bytes, 0);
    PutLe32(bytes, 54); // pixel data offset
    PutLe32(bytes, 40); // info header size
    PutLe32(bytes, quint32(width));
    // A negative height keeps its two's-complement bits.
    PutLe32(bytes, quint32(height));
    PutLe16(bytes, 1);
    PutLe16(bytes, 24);
    for (int i = 0; i < 6; ++i)
        PutLe32(bytes, 0);
    bytes.append("\0\0\xFF\0", 4);
    return bytes;
}

// Before 0x200 lie the MZ stub with the PE offset at 0x3C, the PE signature at 0x80, the COFF
// header and, 20 bytes later, the optional header. The .rsrc data follows at file offset 0x200,
// mapped at RVA 0x1000.
QByteArray PeWithResources(const QList<PeResource> &resources, bool pe32Plus)
{
    constexpr int peOffset = 0x80;
    constexpr quint32 sectionRva = 0x1000;
    constexpr int sectionFileOffset = 0x200;
    const int optionalHeaderSize = pe32Plus ? 240 : 224;
    const int directoryCountField = pe32Plus ? 108 : 92;

    QByteArray file(sectionFileOffset, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    SetLe32(file, 0x3C, peOffset);
    file.replace(peOffset, 4, QByteArray("PE\0\0", 4));
    const int coff = peOffset + 4;
    SetLe16(file, coff, pe32Plus ? 0x8664 : 0x14C);
    SetLe16(file, coff + 2, 1); // one section
    SetLe16(file, coff + 16, quint16(optionalHeaderSize));
    const int optional = coff + 20;
    SetLe16(file, optional, pe32Plus ? 0x20B : 0x10B);
    SetLe32(file, optional + directoryCountField, 16);

    // Resource tree: the root lists the types, each type its names, each name one
    // language (0x409) whose data entry points at the data.
    QList<quint32> types;
    // Types keep the order in which they first appear, with repeats collapsed.
    for (const PeResource &resource : resources) {
        if (!types.contains(resource.type))
            types.append(resource.type);
    }
    QList<QList<qsizetype>> byType;
    for (quint32 type : types) {
        byType.append(QList<qsizetype>());
        for (qsizetype i = 0; i < resources.size(); ++i) {
            if (resources[i].type == type)
                byType.last().append(i);
        }
    }
    // A resource directory is a 16-byte header followed by 8 bytes per entry.
    auto directorySize = [](qsizetype entries) {
        return quint32(16 + 8 * entries);
    };
    // Offsets inside .rsrc run root, type directories, one language directory per resource, one
    // 16-byte data entry per resource, then the data. With one resource that is root 0–24, type
    // 24–48, language 48–72, data entry 72–88 and data at 88.
    quint32 next = directorySize(types.size());
    QList<quint32> typeDirectories;
    for (const auto &names : byType) {
        typeDirectories.append(next);
        next += directorySize(names.size());
    }
    const quint32 languageDirectories = next;
    const quint32 dataEntries = languageDirectories + quint32(resources.size()) * directorySize(1);
    quint32 dataOffset = dataEntries + quint32(resources.size()) * 16;

    QByteArray rsrc;
    auto directory = [&rsrc](const QList<std::pair<quint32, quint32>> &entries) {
        rsrc.append(QByteArray(12, '\0'));
        PutLe16(rsrc, 0);
        PutLe16(rsrc, quint16(entries.size()));
        for (const auto &[id, target] : entries) {
            PutLe32(rsrc, id);
            PutLe32(rsrc, target);
        }
    };
    QList<std::pair<quint32, quint32>> rootEntries;
    for (qsizetype t = 0; t < types.size(); ++t)
        rootEntries.append({types[t], 0x80000000 | typeDirectories[t]});
    directory(rootEntries);
    for (const auto &names : byType) {
        // Language directories are indexed by resource position, matching the order in which they
        // are written below rather than the type grouping.
        QList<std::pair<quint32, quint32>> entries;
        for (qsizetype i : names)
            entries.append({resources[i].name,
                            0x80000000 | (languageDirectories + quint32(i) * directorySize(1))});
        directory(entries);
    }
    for (qsizetype i = 0; i < resources.size(); ++i)
        directory({{0x409, dataEntries + quint32(i) * 16}});
    QByteArray data;
    for (const PeResource &resource : resources) {
        // The data entry holds an RVA, so the section's RVA is added to the .rsrc offset; code
        // page and reserved stay zero.
        PutLe32(rsrc, sectionRva + dataOffset + quint32(data.size()));
        PutLe32(rsrc, quint32(resource.data.size()));
        PutLe32(rsrc, 0);
        PutLe32(rsrc, 0);
        // Each resource's data is padded to a multiple of four so the next starts aligned.
        data.append(resource.data);
        while (data.size() % 4 != 0)
            data.append('\0');
    }
    rsrc.append(data);

    // Past the 4-byte count field and two 8-byte directory entries sits the resource entry: its
    // RVA, then its size.
    const int dataDirectory = optional + directoryCountField + 4 + 2 * 8;
    SetLe32(file, dataDirectory, sectionRva);
    SetLe32(file, dataDirectory + 4, quint32(rsrc.size()));
    // The section header follows the optional header, with virtual size at +8, RVA at +12, raw
    // size at +16 and raw file offset at +20.
    const int section = optional + optionalHeaderSize;
    file.replace(section, 6, QByteArray(".rsrc\0", 6));
    SetLe32(file, section + 8, quint32(rsrc.size()));
    SetLe32(file, section + 12, sectionRva);
    SetLe32(file, section + 16, quint32(rsrc.size()));
    SetLe32(file, section + 20, sectionFileOffset);
    // `file` is exactly 0x200 bytes, so appending puts .rsrc at the raw offset the section header
    // names.
    return file + rsrc;
}

QByteArray PeWithVersion(quint16 major, quint16 minor, quint16 release, quint16 build,
                         bool pe32Plus)
{
    QByteArray info;
    PutLe16(info, 0); // length, set below
    PutLe16(info, 52);
    PutLe16(info, 0);
    // Range-for over the literal includes its terminating null: 16 code units, 32 bytes, 38 bytes
    // before the padding.
    for (char16_t c : u"VS_VERSION_INFO")
        PutLe16(info, c);
    PutLe16(info, 0); // padding to 32 bits
    PutLe32(info, 0xFEEF04BD);
    PutLe32(info, 0x00010000);
    // Each version is a high word (major, minor) and a low word (release, build).
    PutLe32(info, quint32(major) << 16 | minor);
    PutLe32(info, quint32(release) << 16 | build);
    PutLe32(info, quint32(major) << 16 | minor); // product version
    PutLe32(info, quint32(release) << 16 | build);
    // Seven more words bring the fixed info to 13 words = 52 bytes, so the whole block is 40 + 52
    // = 92.
    for (int i = 0; i < 7; ++i)
        PutLe32(info, 0);
    SetLe16(info, 0, quint16(info.size()));
    // Version resource type 16, name 1; as the only resource its data starts at .rsrc offset 88,
    // that is file offset 0x200 + 0x58.
    return PeWithResources({{16, 1, info}}, pe32Plus);
}

} // namespace quarrix::test
