/*
 * Turns an .ico file, or the group-icon resources of a PE file, into the bytes of whole .ico
 * files. Count and IconAt first try the device as an .ico file (IconFileBytes, checked by
 * IsIconFile), which counts as exactly one icon; only otherwise do they read PeResources and treat
 * each RT_GROUP_ICON name as one icon. IconFromGroup rebuilds an .ico from a group: it keeps the
 * group's 6-byte header, widens each 14-byte group entry into a 16-byte file entry, and appends
 * the RT_ICON images after the directory. Every read goes through LittleEndianView's bounds checks
 * and the size caps below.
 */
#include "shell/fileiconreader.h"

#include "core/littleendianview.h"
#include "core/peresources.h"

#include <QtEndian>

namespace quarrix {

namespace {

constexpr quint32 kIconType = 3;       // RT_ICON
constexpr quint32 kGroupIconType = 14; // RT_GROUP_ICON
// The ICONDIR header, the file's ICONDIRENTRY and the group's GRPICONDIRENTRY; the two entries
// share their first 12 bytes, then the file entry holds a 4-byte offset where the group entry
// holds a 2-byte resource id.
constexpr qint64 kDirectoryHeaderSize = 6;
constexpr qint64 kFileEntrySize = 16;
constexpr qint64 kGroupEntrySize = 14;
// Limits of this reader: icons are small, and a file claiming more is not read whole.
constexpr qint64 kMaxIconFileSize = 16 << 20;
constexpr qint64 kMaxImageSize = 4 << 20;
constexpr int kMaxImagesPerIcon = 64;
constexpr int kMaxIcons = 4096;

// The image count of an ICONDIR (reserved 0, type 1), or nothing.
std::optional<int> ImageCount(const LittleEndianView &view)
{
    // A view too short for a field gives an empty optional, which compares unequal to the wanted
    // value, so input under four bytes is rejected here.
    if (view.U16At(0) != 0 || view.U16At(2) != 1)
        return std::nullopt;
    const auto count = view.U16At(4);
    if (!count || *count == 0)
        return std::nullopt;
    return int(*count);
}

// Whether the bytes are an .ico file whose every image lies inside it.
bool IsIconFile(QByteArrayView bytes)
{
    const LittleEndianView view(bytes);
    const std::optional<int> count = ImageCount(view);
    // The whole directory must be inside the bytes first; for 3 images that is 6 + 3 × 16 = 54
    // bytes.
    if (!count || !view.Contains(kDirectoryHeaderSize, *count * kFileEntrySize))
        return false;
    for (int i = 0; i < *count; ++i) {
        const qint64 entry = kDirectoryHeaderSize + i * kFileEntrySize;
        const auto size = view.U32At(entry + 8);
        const auto offset = view.U32At(entry + 12);
        // A single zero-sized image, or one that runs past the end of the bytes, rejects the whole
        // file.
        if (!size || !offset || *size == 0 || !view.Contains(*offset, *size))
            return false;
    }
    return true;
}

std::optional<QByteArray> IconFileBytes(QIODevice &device)
{
    // Reading starts at offset 0 whatever the device's position was, and a file above 16 MiB is
    // never taken as an .ico.
    if (device.size() > kMaxIconFileSize || !device.seek(0))
        return std::nullopt;
    QByteArray bytes = device.read(kMaxIconFileSize);
    if (!IsIconFile(bytes))
        return std::nullopt;
    return bytes;
}

// An .ico file of a group icon: each GRPICONDIRENTRY with its RT_ICON image.
std::optional<QByteArray> IconFromGroup(const PeResources &resources, QByteArrayView group)
{
    const LittleEndianView view(group);
    const std::optional<int> count = ImageCount(view);
    if (!count || *count > kMaxImagesPerIcon ||
        !view.Contains(kDirectoryHeaderSize, *count * kGroupEntrySize))
        return std::nullopt;
    QByteArray directory = group.first(kDirectoryHeaderSize).toByteArray();
    QByteArray images;
    // Offsets are counted for 16-byte file entries, because the output is an .ico file: with 2
    // images the first starts at 6 + 32 = 38, the second at 38 plus the size of the first.
    const qint64 firstImage = kDirectoryHeaderSize + *count * kFileEntrySize;
    for (int i = 0; i < *count; ++i) {
        const qint64 entry = kDirectoryHeaderSize + i * kGroupEntrySize;
        const auto id = view.U16At(entry + 12);
        const auto image = resources.Data(kIconType, *id, kMaxImageSize);
        // A missing or empty image drops the whole icon rather than giving an .ico with a gap.
        if (!image || image->isEmpty())
            return std::nullopt;
        // Width, height, colours, reserved, planes and bit count as the group has them.
        directory.append(group.sliced(entry, 8).toByteArray());
        AppendLittleEndian<quint32>(directory, quint32(image->size()));
        AppendLittleEndian<quint32>(directory, quint32(firstImage + images.size()));
        images.append(*image);
    }
    return directory + images;
}

} // namespace

int FileIconReader::Count(QIODevice &device)
{
    if (!device.isOpen() || device.isSequential())
        return 0;
    // An .ico file is one icon however many images it holds.
    if (IconFileBytes(device))
        return 1;
    // Capped so that every index Count promises passes IconAt's own `index >= kMaxIcons` check.
    return int(qMin<qsizetype>(PeResources(device).Names(kGroupIconType).size(), kMaxIcons));
}

std::optional<QByteArray> FileIconReader::IconAt(QIODevice &device, int index)
{
    if (!device.isOpen() || device.isSequential() || index < 0 || index >= kMaxIcons)
        return std::nullopt;
    if (std::optional<QByteArray> icon = IconFileBytes(device))
        return index == 0 ? icon : std::nullopt;
    const PeResources resources(device);
    const QList<quint32> groups = resources.Names(kGroupIconType);
    if (index >= groups.size())
        return std::nullopt;
    // The group is read no longer than the largest group IconFromGroup accepts: 6 + 64 × 14 = 902
    // bytes.
    const auto group = resources.Data(kGroupIconType, groups[index],
                                      kDirectoryHeaderSize + kMaxImagesPerIcon * kGroupEntrySize);
    if (!group)
        return std::nullopt;
    return IconFromGroup(resources, *group);
}

} // namespace quarrix
