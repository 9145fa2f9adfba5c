#include "core/peversionreader.h"

#include <QtEndian>

namespace quarrix {

namespace {

constexpr quint32 kVersionResourceType = 16; // RT_VERSION
constexpr quint32 kFixedFileInfoSignature = 0xFEEF04BD;
constexpr quint32 kSubdirectoryFlag = 0x80000000;
constexpr quint32 kNamedEntryFlag = 0x80000000;
constexpr int kResourceDataDirectory = 2;
constexpr qint64 kSectionHeaderSize = 40;
constexpr qint64 kDirectoryHeaderSize = 16;
constexpr qint64 kDirectoryEntrySize = 8;

// VS_VERSIONINFO: wLength, wValueLength, wType, the key L"VS_VERSION_INFO" with its
// terminator, padding to 32 bits, then the 52-byte VS_FIXEDFILEINFO.
constexpr char16_t kVersionInfoKey[] = u"VS_VERSION_INFO";
constexpr qint64 kKeyOffset = 6;
constexpr qint64 kFixedInfoOffset = 40;
constexpr qint64 kFixedInfoSize = 52;
constexpr qint64 kVersionInfoPrefixSize = kFixedInfoOffset + kFixedInfoSize;

struct Section
{
    quint32 virtualAddress = 0;
    quint32 virtualSize = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

/// Bounded little-endian reads at absolute offsets of a device.
class DeviceView
{
public:
    explicit DeviceView(QIODevice &device) : m_device(device), m_size(device.size()) {}

    bool Contains(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
    }

    bool ReadAt(qint64 offset, char *buffer, qint64 length) const
    {
        if (!Contains(offset, length))
            return false;
        return m_device.seek(offset) && m_device.read(buffer, length) == length;
    }

    std::optional<quint16> U16At(qint64 offset) const
    {
        uchar bytes[2];
        if (!ReadAt(offset, reinterpret_cast<char *>(bytes), sizeof bytes))
            return std::nullopt;
        return qFromLittleEndian<quint16>(bytes);
    }

    std::optional<quint32> U32At(qint64 offset) const
    {
        uchar bytes[4];
        if (!ReadAt(offset, reinterpret_cast<char *>(bytes), sizeof bytes))
            return std::nullopt;
        return qFromLittleEndian<quint32>(bytes);
    }

private:
    QIODevice &m_device;
    qint64 m_size;
};

/// The parts of the PE headers the version lookup needs.
struct PeLayout
{
    quint32 resourceRva = 0;
    qint64 sectionTableOffset = 0;
    quint16 sectionCount = 0;
};

std::optional<PeLayout> ReadLayout(const DeviceView &view)
{
    char mz[2];
    if (!view.ReadAt(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z')
        return std::nullopt;
    const std::optional<quint32> peOffset = view.U32At(0x3C);
    char signature[4];
    if (!peOffset || !view.ReadAt(*peOffset, signature, 4) ||
        QByteArrayView(signature, 4) != QByteArrayView("PE\0\0", 4))
        return std::nullopt;
    const qint64 coffHeader = qint64(*peOffset) + 4;
    const std::optional<quint16> sectionCount = view.U16At(coffHeader + 2);
    const std::optional<quint16> optionalHeaderSize = view.U16At(coffHeader + 16);
    const qint64 optionalHeader = coffHeader + 20;
    const std::optional<quint16> magic = view.U16At(optionalHeader);
    if (!sectionCount || !optionalHeaderSize || !magic)
        return std::nullopt;
    // The data directories follow the fields that differ between PE32 and PE32+.
    qint64 directoryCountField = 0;
    if (*magic == 0x10B)
        directoryCountField = 92;
    else if (*magic == 0x20B)
        directoryCountField = 108;
    else
        return std::nullopt;
    const std::optional<quint32> directoryCount = view.U32At(optionalHeader + directoryCountField);
    const qint64 resourceDirectory =
        optionalHeader + directoryCountField + 4 + kResourceDataDirectory * 8;
    if (!directoryCount || *directoryCount <= quint32(kResourceDataDirectory) ||
        resourceDirectory + 8 > optionalHeader + *optionalHeaderSize)
        return std::nullopt;
    const std::optional<quint32> resourceRva = view.U32At(resourceDirectory);
    if (!resourceRva || *resourceRva == 0)
        return std::nullopt;
    // A section table that does not fit in the file marks a damaged file.
    const PeLayout layout{*resourceRva, optionalHeader + *optionalHeaderSize, *sectionCount};
    if (!view.Contains(layout.sectionTableOffset, layout.sectionCount * kSectionHeaderSize))
        return std::nullopt;
    return layout;
}

std::optional<Section> ReadSection(const DeviceView &view, qint64 offset)
{
    const auto virtualSize = view.U32At(offset + 8);
    const auto virtualAddress = view.U32At(offset + 12);
    const auto rawSize = view.U32At(offset + 16);
    const auto rawOffset = view.U32At(offset + 20);
    if (!virtualSize || !virtualAddress || !rawSize || !rawOffset)
        return std::nullopt;
    return Section{*virtualAddress, *virtualSize, *rawSize, *rawOffset};
}

// The file offset of an address of the loaded image, when a section holds it and its
// bytes are stored in the file (not zero-filled memory).
std::optional<qint64> FileOffsetOf(const DeviceView &view, const PeLayout &layout, quint32 rva)
{
    for (quint16 i = 0; i < layout.sectionCount; ++i) {
        const std::optional<Section> section =
            ReadSection(view, layout.sectionTableOffset + i * kSectionHeaderSize);
        if (!section)
            return std::nullopt;
        const quint32 extent = section->virtualSize ? section->virtualSize : section->rawSize;
        if (rva < section->virtualAddress || rva - section->virtualAddress >= extent)
            continue;
        const quint32 delta = rva - section->virtualAddress;
        if (delta >= section->rawSize)
            return std::nullopt;
        return qint64(section->rawOffset) + delta;
    }
    return std::nullopt;
}

struct DirectoryEntry
{
    quint32 name = 0;
    quint32 offset = 0;
};

std::optional<DirectoryEntry> ReadEntry(const DeviceView &view, qint64 offset)
{
    const auto name = view.U32At(offset);
    const auto target = view.U32At(offset + 4);
    if (!name || !target)
        return std::nullopt;
    return DirectoryEntry{*name, *target};
}

qint64 FirstEntryOffset(qint64 directory)
{
    return directory + kDirectoryHeaderSize;
}

// The entry of the root directory for the version resource type (an integer id).
std::optional<DirectoryEntry> FindVersionTypeEntry(const DeviceView &view, qint64 root)
{
    const auto namedCount = view.U16At(root + 12);
    const auto idCount = view.U16At(root + 14);
    if (!namedCount || !idCount)
        return std::nullopt;
    const int count = int(*namedCount) + int(*idCount);
    for (int i = 0; i < count; ++i) {
        const auto entry = ReadEntry(view, FirstEntryOffset(root) + i * kDirectoryEntrySize);
        if (!entry)
            return std::nullopt;
        if (!(entry->name & kNamedEntryFlag) && entry->name == kVersionResourceType)
            return entry;
    }
    return std::nullopt;
}

// Steps from a directory entry into the subdirectory it names and returns that
// subdirectory's first entry.
std::optional<DirectoryEntry> FirstEntryBelow(const DeviceView &view, qint64 root,
                                              const DirectoryEntry &entry)
{
    if (!(entry.offset & kSubdirectoryFlag))
        return std::nullopt;
    const qint64 directory = root + (entry.offset & ~kSubdirectoryFlag);
    const auto namedCount = view.U16At(directory + 12);
    const auto idCount = view.U16At(directory + 14);
    if (!namedCount || !idCount || *namedCount + *idCount == 0)
        return std::nullopt;
    return ReadEntry(view, FirstEntryOffset(directory));
}

std::optional<PeVersionReader::FileVersion> ReadFixedFileVersion(const DeviceView &view,
                                                                 qint64 offset, quint32 size)
{
    if (size < kVersionInfoPrefixSize)
        return std::nullopt;
    uchar info[kVersionInfoPrefixSize];
    if (!view.ReadAt(offset, reinterpret_cast<char *>(info), sizeof info))
        return std::nullopt;
    const quint16 valueLength = qFromLittleEndian<quint16>(info + 2);
    if (valueLength < kFixedInfoSize)
        return std::nullopt;
    for (qsizetype i = 0; i < qsizetype(std::size(kVersionInfoKey)); ++i) {
        if (qFromLittleEndian<quint16>(info + kKeyOffset + 2 * i) != kVersionInfoKey[i])
            return std::nullopt;
    }
    const uchar *fixed = info + kFixedInfoOffset;
    if (qFromLittleEndian<quint32>(fixed) != kFixedFileInfoSignature)
        return std::nullopt;
    const quint32 high = qFromLittleEndian<quint32>(fixed + 8);
    const quint32 low = qFromLittleEndian<quint32>(fixed + 12);
    return PeVersionReader::FileVersion{quint16(high >> 16), quint16(high & 0xFFFF),
                                        quint16(low >> 16), quint16(low & 0xFFFF)};
}

} // namespace

std::optional<PeVersionReader::FileVersion> PeVersionReader::Read(QIODevice &device)
{
    if (!device.isOpen() || device.isSequential())
        return std::nullopt;
    const DeviceView view(device);
    const std::optional<PeLayout> layout = ReadLayout(view);
    if (!layout)
        return std::nullopt;
    const std::optional<qint64> root = FileOffsetOf(view, *layout, layout->resourceRva);
    if (!root)
        return std::nullopt;
    // Resource type, then its first name, then that name's first language.
    const auto typeEntry = FindVersionTypeEntry(view, *root);
    const auto nameEntry = typeEntry ? FirstEntryBelow(view, *root, *typeEntry) : std::nullopt;
    const auto languageEntry = nameEntry ? FirstEntryBelow(view, *root, *nameEntry) : std::nullopt;
    if (!languageEntry || (languageEntry->offset & kSubdirectoryFlag))
        return std::nullopt;
    const qint64 dataEntry = *root + languageEntry->offset;
    const auto dataRva = view.U32At(dataEntry);
    const auto dataSize = view.U32At(dataEntry + 4);
    if (!dataRva || !dataSize)
        return std::nullopt;
    const std::optional<qint64> data = FileOffsetOf(view, *layout, *dataRva);
    if (!data)
        return std::nullopt;
    return ReadFixedFileVersion(view, *data, *dataSize);
}

QString PeVersionReader::Text(const FileVersion &version)
{
    return QString::asprintf("%u.%u.%u.%u", unsigned(version[0]), unsigned(version[1]),
                             unsigned(version[2]), unsigned(version[3]));
}

} // namespace quarrix
