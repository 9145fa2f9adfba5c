/*
 * Walks the resource tree of a PE image with range-checked reads. The constructor reads the
 * headers once and maps the resource RVA to a file offset, m_root; without it every query answers
 * nothing. Lookups go from type to name to language: TypeEntry picks a root entry, EntriesOf lists
 * a subdirectory and LeafData follows the first language to its bytes.
 */
#include "core/peresources.h"

#include <QtEndian>

namespace quarrix {

namespace {

// In an entry's offset field this bit marks a subdirectory, and the remaining 31 bits are an
// offset from the resource root.
constexpr quint32 kSubdirectoryFlag = 0x80000000;
constexpr int kResourceDataDirectory = 2;
constexpr qint64 kSectionHeaderSize = 40;
constexpr qint64 kDirectoryHeaderSize = 16;
constexpr qint64 kDirectoryEntrySize = 8;

} // namespace

PeResources::PeResources(QIODevice &device) : m_device(device)
{
    // A sequential device cannot seek, so it gets no resources: m_root stays empty and
    // HasResources is false. m_layout must be set before FileOffsetOf, which walks its section
    // table.
    if (!device.isOpen() || device.isSequential())
        return;
    m_size = device.size();
    const std::optional<Layout> layout = ReadLayout();
    if (!layout)
        return;
    m_layout = *layout;
    m_root = FileOffsetOf(m_layout.resourceRva);
}

bool PeResources::Contains(qint64 offset, qint64 length) const
{
    // Once offset is at most m_size, comparing length with m_size - offset avoids computing offset
    // + length, which could overflow for values read from the file.
    return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
}

bool PeResources::ReadAt(qint64 offset, char *buffer, qint64 length) const
{
    if (!Contains(offset, length))
        return false;
    return m_device.seek(offset) && m_device.read(buffer, length) == length;
}

std::optional<quint16> PeResources::U16At(qint64 offset) const
{
    uchar bytes[2];
    if (!ReadAt(offset, reinterpret_cast<char *>(bytes), sizeof bytes))
        return std::nullopt;
    return qFromLittleEndian<quint16>(bytes);
}

std::optional<quint32> PeResources::U32At(qint64 offset) const
{
    uchar bytes[4];
    if (!ReadAt(offset, reinterpret_cast<char *>(bytes), sizeof bytes))
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes);
}

std::optional<PeResources::Layout> PeResources::ReadLayout() const
{
    char mz[2];
    if (!ReadAt(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z')
        return std::nullopt;
    // The PE header's offset is stored at 0x3C. The COFF header follows the four-byte "PE\0\0"
    // signature, and the optional header follows the 20-byte COFF header.
    const std::optional<quint32> peOffset = U32At(0x3C);
    char signature[4];
    if (!peOffset || !ReadAt(*peOffset, signature, 4) ||
        QByteArrayView(signature, 4) != QByteArrayView("PE\0\0", 4))
        return std::nullopt;
    const qint64 coffHeader = qint64(*peOffset) + 4;
    const std::optional<quint16> sectionCount = U16At(coffHeader + 2);
    const std::optional<quint16> optionalHeaderSize = U16At(coffHeader + 16);
    const qint64 optionalHeader = coffHeader + 20;
    const std::optional<quint16> magic = U16At(optionalHeader);
    if (!sectionCount || !optionalHeaderSize || !magic)
        return std::nullopt;
    // The data directories follow the fields that differ between PE32 and PE32+.
    qint64 directoryCountField = 0;
    // 0x10B marks PE32 and 0x20B marks PE32+. The directory count sits at 92 or 108, the 8-byte
    // directories start four bytes later, and the resource one (index 2) is therefore at 112 or
    // 128.
    if (*magic == 0x10B)
        directoryCountField = 92;
    else if (*magic == 0x20B)
        directoryCountField = 108;
    else
        return std::nullopt;
    const std::optional<quint32> directoryCount = U32At(optionalHeader + directoryCountField);
    const qint64 resourceDirectory =
        optionalHeader + directoryCountField + 4 + kResourceDataDirectory * 8;
    // The count must reach index 2, and the entry's 8 bytes must lie inside the declared optional
    // header. A zero RVA means no resources.
    if (!directoryCount || *directoryCount <= quint32(kResourceDataDirectory) ||
        resourceDirectory + 8 > optionalHeader + *optionalHeaderSize)
        return std::nullopt;
    const std::optional<quint32> resourceRva = U32At(resourceDirectory);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;
    // A section table that does not fit in the file marks a damaged file.
    const Layout layout{*resourceRva, optionalHeader + *optionalHeaderSize, *sectionCount};
    if (!Contains(layout.sectionTableOffset, layout.sectionCount * kSectionHeaderSize))
        return std::nullopt;
    return layout;
}

// The file offset of an address of the loaded image, when a section holds it and its
// bytes are stored in the file (not zero-filled memory).
std::optional<qint64> PeResources::FileOffsetOf(quint32 rva) const
{
    for (quint16 i = 0; i < m_layout.sectionCount; ++i) {
        const qint64 section = m_layout.sectionTableOffset + i * kSectionHeaderSize;
        const auto virtualSize = U32At(section + 8);
        const auto virtualAddress = U32At(section + 12);
        const auto rawSize = U32At(section + 16);
        const auto rawOffset = U32At(section + 20);
        if (!virtualSize || !virtualAddress || !rawSize || !rawOffset)
            return std::nullopt;
        // A zero VirtualSize falls back to the raw size. Take VirtualAddress 0x3000, VirtualSize
        // 0x2000 and 0x1000 raw bytes at 0x800: RVA 0x3400 maps to 0xC00. RVA 0x4400 lies inside
        // the section but past its stored bytes, so it gives nothing.
        const quint32 extent = *virtualSize ? *virtualSize : *rawSize;
        if (rva < *virtualAddress || rva - *virtualAddress >= extent)
            continue;
        const quint32 delta = rva - *virtualAddress;
        if (delta >= *rawSize)
            return std::nullopt;
        return qint64(*rawOffset) + delta;
    }
    return std::nullopt;
}

std::optional<PeResources::Entry> PeResources::EntryAt(qint64 offset) const
{
    const auto name = U32At(offset);
    const auto target = U32At(offset + 4);
    if (!name || !target)
        return std::nullopt;
    return Entry{*name, *target};
}

// The entries of the subdirectory an entry names; nothing when it names a leaf or the
// subdirectory cannot be read whole.
std::optional<QList<PeResources::Entry>> PeResources::EntriesOf(const Entry &subdirectory) const
{
    if (!m_root || !(subdirectory.offset & kSubdirectoryFlag))
        return std::nullopt;
    const qint64 directory = *m_root + (subdirectory.offset & ~kSubdirectoryFlag);
    const auto namedCount = U16At(directory + 12);
    const auto idCount = U16At(directory + 14);
    if (!namedCount || !idCount)
        return std::nullopt;
    const int count = int(*namedCount) + int(*idCount);
    // The whole entry array is checked against the file size before any entry is read, so a
    // truncated array gives nothing rather than a partial list.
    if (!Contains(directory + kDirectoryHeaderSize, count * kDirectoryEntrySize))
        return std::nullopt;
    QList<Entry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto entry = EntryAt(directory + kDirectoryHeaderSize + i * kDirectoryEntrySize);
        if (!entry)
            return std::nullopt;
        entries.append(*entry);
    }
    return entries;
}

// The entry of the root directory for a resource type (an integer id).
std::optional<PeResources::Entry> PeResources::TypeEntry(quint32 type) const
{
    // No entry points at the root, so offset 0 with the subdirectory flag makes EntriesOf list the
    // directory at m_root itself.
    const auto types = EntriesOf(Entry{0, kSubdirectoryFlag});
    if (!types)
        return std::nullopt;
    for (const Entry &entry : *types) {
        // Named types carry the flag in their name field, so only id entries can match, and a type
        // with that bit set matches nothing.
        if (!(entry.name & kNamedEntryFlag) && entry.name == type)
            return entry;
    }
    return std::nullopt;
}

// The data of a name entry's first language.
std::optional<QByteArray> PeResources::LeafData(const Entry &nameEntry, qint64 maxBytes) const
{
    const auto languages = EntriesOf(nameEntry);
    if (!languages || languages->isEmpty() || (languages->first().offset & kSubdirectoryFlag))
        return std::nullopt;
    // A leaf offset is relative to the root, but the data entry it reaches holds an image RVA and
    // a size, so the bytes are located through FileOffsetOf.
    const qint64 dataEntry = *m_root + languages->first().offset;
    const auto dataRva = U32At(dataEntry);
    const auto dataSize = U32At(dataEntry + 4);
    if (!dataRva || !dataSize)
        return std::nullopt;
    const std::optional<qint64> data = FileOffsetOf(*dataRva);
    // The size is capped before the range check. A request for 92 bytes of a larger resource reads
    // only those, while a smaller resource is read whole.
    const qint64 length = qMin<qint64>(*dataSize, maxBytes);
    if (!data || !Contains(*data, length))
        return std::nullopt;
    QByteArray bytes(length, Qt::Uninitialized);
    if (!ReadAt(*data, bytes.data(), length))
        return std::nullopt;
    return bytes;
}

QList<quint32> PeResources::Names(quint32 type) const
{
    const auto typeEntry = TypeEntry(type);
    const auto names = typeEntry ? EntriesOf(*typeEntry) : std::nullopt;
    QList<quint32> result;
    if (names) {
        for (const Entry &entry : *names)
            result.append(entry.name);
    }
    return result;
}

std::optional<QByteArray> PeResources::Data(quint32 type, quint32 name, qint64 maxBytes) const
{
    const auto typeEntry = TypeEntry(type);
    const auto names = typeEntry ? EntriesOf(*typeEntry) : std::nullopt;
    if (!names)
        return std::nullopt;
    for (const Entry &entry : *names) {
        // The raw name field is compared, so a named resource matches only its flagged value. The
        // first match decides, even when its data cannot be read.
        if (entry.name == name)
            return LeafData(entry, maxBytes);
    }
    return std::nullopt;
}

std::optional<QByteArray> PeResources::FirstData(quint32 type, qint64 maxBytes) const
{
    const auto typeEntry = TypeEntry(type);
    const auto names = typeEntry ? EntriesOf(*typeEntry) : std::nullopt;
    if (!names || names->isEmpty())
        return std::nullopt;
    return LeafData(names->first(), maxBytes);
}

} // namespace quarrix
