/*
 * Walks a LinkTargetIDList item by item and builds a backslash-separated path. Each item starts
 * with its own 16-bit size, and a zero size ends the list. A volume item resets the path to its
 * ANSI name at offset 3. A file-entry item appends its name, preferring the UTF-16 long name of
 * its extension block over the primary name at offset 14, whose width follows the type's Unicode
 * flag. Reads go through LittleEndianView, whose empty results make the whole list yield nothing.
 */
#include "shell/linktargetidlist.h"

#include "core/littleendianview.h"
#include "platform/codepage.h"

namespace quarrix {

namespace {

// The item kind is taken from bits 4 to 6 of the type byte at item offset 2. Lower bits carry
// flags such as kUnicodeNameFlag.
constexpr quint8 kTypeMask = 0x70;
constexpr quint8 kVolumeItem = 0x20;
constexpr quint8 kFileEntryItem = 0x30;
constexpr quint8 kUnicodeNameFlag = 0x04;
constexpr qint64 kVolumeNameOffset = 3;
constexpr qint64 kPrimaryNameOffset = 14;
constexpr quint32 kFileEntryExtensionSignature = 0xBEEF0004;

// A NUL-terminated name of one-byte or two-byte units inside the item, and the offset
// just past its terminator.
std::optional<std::pair<QString, qint64>> NameAt(const LittleEndianView &item, qint64 offset,
                                                 bool unicode)
{
    if (unicode) {
        const std::optional<QString> name = item.Utf16UntilNul(offset);
        if (!name)
            return std::nullopt;
        // Two bytes per unit plus the terminator: a 5-character name at offset 14 ends at 14 + 2 *
        // 6 = 26.
        return std::pair{*name, offset + 2 * (name->size() + 1)};
    }
    const std::optional<QByteArrayView> name = item.BytesUntilNul(offset);
    if (!name)
        return std::nullopt;
    // One byte per unit plus the terminator: a 5-byte name at offset 14 ends at 20.
    return std::pair{platform::AnsiDecode(*name), offset + name->size() + 1};
}

// The long name of a file entry's first extension block (0xBEEF0004), which starts at
// an even offset after the primary name; its place depends on the block's version.
std::optional<QString> LongName(const LittleEndianView &item, qint64 afterPrimaryName)
{
    // Rounds up to even: a primary name ending at 21 puts the block at 22, while one ending at 26
    // stays at 26.
    const qint64 block = afterPrimaryName + (afterPrimaryName % 2);
    const auto size = item.U16At(block);
    const auto version = item.U16At(block + 2);
    const auto signature = item.U32At(block + 4);
    // A block that is unreadable, overruns the item, has another signature or is older than
    // version 3 gives no long name, and the caller falls back to the primary name.
    if (!size || !version || signature != kFileEntryExtensionSignature ||
        !item.Contains(block, *size) || *version < 3)
        return std::nullopt;
    // The name's offset inside the block depends on the version: 0x2A from version 8, 0x26 at
    // version 7, and 0x14 for versions 3 to 6.
    const qint64 nameOffset = *version >= 8 ? 0x2A : (*version >= 7 ? 0x26 : 0x14);
    // Contains has already proved the range, so Bytes is dereferenced without a check.
    const LittleEndianView extension(*item.Bytes(block, *size));
    const auto name = NameAt(extension, nameOffset, true);
    // An empty long name also falls back to the primary name.
    if (!name || name->first.isEmpty())
        return std::nullopt;
    return name->first;
}

std::optional<QString> FileEntryName(const LittleEndianView &item, quint8 type)
{
    const auto primary = NameAt(item, kPrimaryNameOffset, type & kUnicodeNameFlag);
    if (!primary)
        return std::nullopt;
    return LongName(item, primary->second).value_or(primary->first);
}

} // namespace

std::optional<QString> LinkTargetIdList::Path(QByteArrayView idList)
{
    const LittleEndianView list(idList);
    QString path;
    for (qint64 offset = 0;;) {
        // An unreadable size field means the list ends without its zero terminator, and the whole
        // list is rejected.
        const auto size = list.U16At(offset);
        if (!size)
            return std::nullopt;
        if (*size == 0)
            break;
        // The size includes the size field itself, so the next item starts `size` bytes on.
        const auto bytes = list.Bytes(offset, *size);
        const auto type = list.U8At(offset + 2);
        if (!bytes || !type)
            return std::nullopt;
        const LittleEndianView item(*bytes);
        if ((*type & kTypeMask) == kVolumeItem) {
            const auto volume = NameAt(item, kVolumeNameOffset, false);
            if (!volume)
                return std::nullopt;
            path = volume->first;
        } else if ((*type & kTypeMask) == kFileEntryItem) {
            const auto name = FileEntryName(item, *type);
            if (!name)
                return std::nullopt;
            // Adds a separator unless the path already ends in one: "C:\" plus "Users" gives
            // "C:\Users", and then "C:\Users\a.txt".
            if (!path.isEmpty() && !path.endsWith(u'\\'))
                path += u'\\';
            path += *name;
        }
        offset += *size;
    }
    // A list made only of other kinds of items names no path.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace quarrix
