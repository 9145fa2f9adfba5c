/*
 * Parses and builds the bytes of a shortcut file. Parse checks the 0x4C-byte header and its class
 * identifier. LinkReader then reads the parts the header flags announce, in file order: item list,
 * LinkInfo, then five counted strings, each advancing one shared offset. A target from LinkInfo
 * replaces one taken from the item list. Serialize always writes Unicode strings, writes a
 * LinkInfo only for a non-empty target, writes no item list, and ends with an empty extra-data
 * terminator. Texts are truncated to kMaxTextLength on both paths.
 */
#include "shell/shelllinkcodec.h"

#include "core/littleendianview.h"
#include "platform/codepage.h"
#include "shell/linktargetidlist.h"

#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// The header size is both the value the first field must hold and the offset where LinkReader
// starts.
constexpr quint32 kHeaderSize = 0x4C;
// The class identifier of a shell link, {00021401-0000-0000-C000-000000000046}.
constexpr char kLinkClsid[] = "\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46";
constexpr qsizetype kClsidSize = 16;

enum LinkFlag : quint32
{
    HasLinkTargetIDList = 0x1,
    HasLinkInfo = 0x2,
    HasName = 0x4,
    HasRelativePath = 0x8,
    HasWorkingDir = 0x10,
    HasArguments = 0x20,
    HasIconLocation = 0x40,
    IsUnicode = 0x80,
};

enum LinkInfoFlag : quint32
{
    VolumeIDAndLocalBasePath = 0x1,
    CommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

constexpr quint32 kLinkInfoHeaderSize = 0x1C;
constexpr quint32 kLinkInfoUnicodeHeaderSize = 0x24;
// When a CommonNetworkRelativeLink's net-name offset exceeds this value, the link also carries a
// Unicode name offset at byte 20.
constexpr quint32 kNetworkLinkUnicodeThreshold = 0x14;
constexpr quint32 kDriveFixed = 3;
constexpr quint32 kVolumeIdHeaderSize = 0x10;

QString Capped(QString text)
{
    text.truncate(ShellLinkCodec::kMaxTextLength);
    return text;
}

// The string at the Unicode offset when the structure has one, else at the ANSI one.
std::optional<QString> StringAt(const LittleEndianView &view, quint32 ansiOffset,
                                std::optional<quint32> unicodeOffset)
{
    // A Unicode offset of 0 counts as absent, so the ANSI offset is used.
    if (unicodeOffset && *unicodeOffset != 0)
        return view.Utf16UntilNul(*unicodeOffset);
    const std::optional<QByteArrayView> ansi = view.BytesUntilNul(ansiOffset);
    if (!ansi)
        return std::nullopt;
    return platform::AnsiDecode(*ansi);
}

// "\\server\share" of a CommonNetworkRelativeLink at `offset` of the LinkInfo.
std::optional<QString> NetworkName(const LittleEndianView &info, qint64 offset)
{
    const auto size = info.U32At(offset);
    const auto nameOffset = info.U32At(offset + 8);
    // Contains proves the slice below is in range, so it is dereferenced without a check.
    if (!size || !nameOffset || !info.Contains(offset, *size))
        return std::nullopt;
    const LittleEndianView link(*info.Bytes(offset, *size));
    std::optional<quint32> unicodeOffset;
    if (*nameOffset > kNetworkLinkUnicodeThreshold) {
        unicodeOffset = link.U32At(20);
        if (!unicodeOffset)
            return std::nullopt;
    }
    return StringAt(link, *nameOffset, unicodeOffset);
}

// The target a LinkInfo names: the network form first, as a shell asked for its UNC
// path gives it, else the local base path; each followed by the common path suffix.
std::optional<QString> LinkInfoTarget(QByteArrayView bytes)
{
    const LittleEndianView info(bytes);
    const auto headerSize = info.U32At(4);
    const auto flags = info.U32At(8);
    const auto localOffset = info.U32At(16);
    const auto networkOffset = info.U32At(20);
    const auto suffixOffset = info.U32At(24);
    // All five offsets must be readable even when their part is absent, and the header must be at
    // least 0x1C bytes.
    if (!headerSize || !flags || !localOffset || !networkOffset || !suffixOffset ||
        *headerSize < kLinkInfoHeaderSize)
        return std::nullopt;
    std::optional<quint32> localUnicode;
    std::optional<quint32> suffixUnicode;
    // Headers of 0x24 bytes or more carry the Unicode offsets of the base path and the suffix at
    // 28 and 32.
    if (*headerSize >= kLinkInfoUnicodeHeaderSize) {
        localUnicode = info.U32At(28);
        suffixUnicode = info.U32At(32);
        if (!localUnicode || !suffixUnicode)
            return std::nullopt;
    }
    const bool hasNetwork = *flags & CommonNetworkRelativeLinkAndPathSuffix;
    const bool hasLocal = *flags & VolumeIDAndLocalBasePath;
    if (!hasNetwork && !hasLocal)
        return QString();
    const std::optional<QString> suffix = StringAt(info, *suffixOffset, suffixUnicode);
    if (!suffix)
        return std::nullopt;
    if (hasNetwork) {
        const std::optional<QString> share = NetworkName(info, *networkOffset);
        if (!share)
            return std::nullopt;
        // Example: share "\\srv\docs" and suffix "a.txt" give "\\srv\docs\a.txt". An empty suffix
        // gives the share alone.
        if (suffix->isEmpty() || share->endsWith(u'\\'))
            return *share + *suffix;
        return *share + u'\\' + *suffix;
    }
    const std::optional<QString> base = StringAt(info, *localOffset, localUnicode);
    if (!base)
        return std::nullopt;
    // The base and the suffix are joined without a separator.
    return *base + *suffix;
}

/// Reads the parts after the header in order, each bounded by the buffer.
class LinkReader
{
public:
    LinkReader(QByteArrayView bytes, quint32 flags) : m_view(bytes), m_flags(flags) {}

    Outcome ReadIdList(QString &target)
    {
        if (!(m_flags & HasLinkTargetIDList))
            return Outcome::Success();
        const auto size = m_view.U16At(m_offset);
        // The 16-bit size counts only the list, not its own two bytes, hence the + 2 when
        // advancing.
        const auto list = size ? m_view.Bytes(m_offset + 2, *size) : std::nullopt;
        if (!list)
            return Outcome::Failure(u"the item list runs past the end"_s);
        m_offset += 2 + *size;
        // An item list naming no path is not an error: the target is simply empty, and a LinkInfo
        // may still supply it.
        target = LinkTargetIdList::Path(*list).value_or(QString());
        return Outcome::Success();
    }

    Outcome ReadLinkInfo(QString &target)
    {
        if (!(m_flags & HasLinkInfo))
            return Outcome::Success();
        const auto size = m_view.U32At(m_offset);
        // The LinkInfo size includes its own field. A size below the LinkInfo header is rejected
        // before slicing.
        const auto info =
            size && *size >= kLinkInfoHeaderSize ? m_view.Bytes(m_offset, *size) : std::nullopt;
        const std::optional<QString> path = info ? LinkInfoTarget(*info) : std::nullopt;
        if (!path)
            return Outcome::Failure(u"the link information is damaged"_s);
        m_offset += *size;
        if (!path->isEmpty())
            target = *path;
        return Outcome::Success();
    }

    Outcome ReadString(LinkFlag flag, QString &text)
    {
        if (!(m_flags & flag))
            return Outcome::Success();
        const auto count = m_view.U16At(m_offset);
        // The count is in characters, so 10 Unicode characters take 20 bytes after the two count
        // bytes.
        const qint64 unitSize = (m_flags & IsUnicode) ? 2 : 1;
        const auto units = count ? m_view.Bytes(m_offset + 2, *count * unitSize) : std::nullopt;
        if (!units)
            return Outcome::Failure(u"a text runs past the end"_s);
        m_offset += 2 + *count * unitSize;
        if (unitSize == 1) {
            text = Capped(platform::AnsiDecode(*units));
            return Outcome::Success();
        }
        text.resize(*count);
        for (qsizetype i = 0; i < *count; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(units->data() + 2 * i));
        text = Capped(text);
        return Outcome::Success();
    }

private:
    LittleEndianView m_view;
    quint32 m_flags;
    qint64 m_offset = kHeaderSize;
};

Outcome ReadHeader(const LittleEndianView &view, ShellLinkData &link, quint32 &flags)
{
    const auto clsid = view.Bytes(4, kClsidSize);
    // Checking that the whole header is present makes the unchecked dereferences below valid.
    if (view.U32At(0) != kHeaderSize || !clsid ||
        *clsid != QByteArrayView(kLinkClsid, kClsidSize) || !view.Contains(0, kHeaderSize))
        return Outcome::Failure(u"no shortcut header"_s);
    flags = *view.U32At(20);
    link.fileAttributes = *view.U32At(24);
    link.creationTime = *view.U64At(28);
    link.accessTime = *view.U64At(36);
    link.writeTime = *view.U64At(44);
    link.fileSize = *view.U32At(52);
    // The unsigned field is reinterpreted as signed, so 0xFFFFFFFF gives -1.
    link.iconIndex = qint32(*view.U32At(56));
    link.showCommand = *view.U32At(60);
    link.hotKey = *view.U16At(64);
    return Outcome::Success();
}

void AppendUtf16(QByteArray &bytes, const QString &text)
{
    for (const QChar c : text)
        AppendLittleEndian<quint16>(bytes, c.unicode());
}

QByteArray SerializeHeader(const ShellLinkData &link, quint32 flags)
{
    QByteArray bytes;
    AppendLittleEndian<quint32>(bytes, kHeaderSize);
    bytes.append(kLinkClsid, kClsidSize);
    AppendLittleEndian<quint32>(bytes, flags);
    AppendLittleEndian<quint32>(bytes, link.fileAttributes);
    AppendLittleEndian<quint64>(bytes, link.creationTime);
    AppendLittleEndian<quint64>(bytes, link.accessTime);
    AppendLittleEndian<quint64>(bytes, link.writeTime);
    AppendLittleEndian<quint32>(bytes, link.fileSize);
    AppendLittleEndian<quint32>(bytes, quint32(link.iconIndex));
    AppendLittleEndian<quint32>(bytes, link.showCommand);
    AppendLittleEndian<quint16>(bytes, link.hotKey);
    // 4 + 16 + 4 + 4 + 3 * 8 + 4 + 4 + 4 + 2 = 66 bytes so far, and these 10 bring the header to
    // 0x4C = 76.
    bytes.append(10, '\0'); // reserved
    return bytes;
}

// A LinkInfo with a fixed-disk VolumeID without label and the target as local base
// path, in ANSI and in Unicode, with an empty common path suffix.
QByteArray SerializeLinkInfo(const QString &target)
{
    QByteArray volume;
    // The VolumeID is its 0x10-byte header plus one label byte, 17 bytes in all, and its label
    // offset points at that empty label.
    AppendLittleEndian<quint32>(volume, kVolumeIdHeaderSize + 1);
    AppendLittleEndian<quint32>(volume, kDriveFixed);
    AppendLittleEndian<quint32>(volume, 0); // serial number
    AppendLittleEndian<quint32>(volume, kVolumeIdHeaderSize);
    volume.append('\0'); // empty label

    const QByteArray ansiBase = platform::AnsiEncode(target) + '\0';
    const quint32 volumeOffset = kLinkInfoUnicodeHeaderSize;
    // Worked example for target "C:\a": volume at 36, ANSI base at 53, suffix at 58, Unicode base
    // at 59, Unicode suffix at 59 + 2 * 5 = 69, size 71.
    const quint32 baseOffset = volumeOffset + quint32(volume.size());
    const quint32 suffixOffset = baseOffset + quint32(ansiBase.size());
    const quint32 unicodeBaseOffset = suffixOffset + 1;
    const quint32 unicodeSuffixOffset = unicodeBaseOffset + 2 * quint32(target.size() + 1);
    const quint32 size = unicodeSuffixOffset + 2;

    QByteArray info;
    // The fields are in the order LinkInfoTarget reads them, with the network offset set to 0
    // because the flags name no network part.
    for (quint32 field :
         {size, kLinkInfoUnicodeHeaderSize, quint32(VolumeIDAndLocalBasePath), volumeOffset,
          baseOffset, quint32(0), suffixOffset, unicodeBaseOffset, unicodeSuffixOffset})
        AppendLittleEndian<quint32>(info, field);
    // The extra '\0' is the empty ANSI suffix, which is why the Unicode base starts one byte after
    // suffixOffset.
    info.append(volume).append(ansiBase).append('\0');
    AppendUtf16(info, target);
    AppendLittleEndian<quint32>(info, 0); // terminators of the base path and the suffix
    return info;
}

} // namespace

Result<ShellLinkData> ShellLinkCodec::Parse(QByteArrayView bytes)
{
    const LittleEndianView view(bytes);
    ShellLinkData link;
    quint32 flags = 0;
    // Each later step runs only while the earlier ones succeeded, so the first failure's text is
    // the one reported.
    Outcome read = ReadHeader(view, link, flags);
    LinkReader reader(bytes, flags);
    QString idListTarget;
    if (read)
        read = reader.ReadIdList(idListTarget);
    // The item-list path is seeded first, so LinkInfo overrides it only with a non-empty path.
    link.target = idListTarget;
    if (read)
        read = reader.ReadLinkInfo(link.target);
    // This order matches the order of the strings in the file, and the reader's shared offset
    // depends on it.
    const std::pair<LinkFlag, QString *> strings[] = {{HasName, &link.description},
                                                      {HasRelativePath, &link.relativePath},
                                                      {HasWorkingDir, &link.workingDir},
                                                      {HasArguments, &link.arguments},
                                                      {HasIconLocation, &link.iconLocation}};
    for (const auto &[flag, text] : strings) {
        if (read)
            read = reader.ReadString(flag, *text);
    }
    if (!read)
        return Result<ShellLinkData>::Failure(read.ErrorText());
    // The strings were already capped by ReadString. Only the target still needs it.
    link.target = Capped(link.target);
    return link;
}

QByteArray ShellLinkCodec::Serialize(const ShellLinkData &link)
{
    quint32 flags = IsUnicode;
    const QString target = Capped(link.target);
    // With an empty target no LinkInfo is written, and reading the file back gives an empty
    // target.
    if (!target.isEmpty())
        flags |= HasLinkInfo;
    const std::pair<LinkFlag, QString> strings[] = {{HasName, Capped(link.description)},
                                                    {HasRelativePath, Capped(link.relativePath)},
                                                    {HasWorkingDir, Capped(link.workingDir)},
                                                    {HasArguments, Capped(link.arguments)},
                                                    {HasIconLocation, Capped(link.iconLocation)}};
    for (const auto &[flag, text] : strings) {
        // An empty string is left out entirely, so it reads back as empty.
        if (!text.isEmpty())
            flags |= flag;
    }
    QByteArray bytes = SerializeHeader(link, flags);
    if (!target.isEmpty())
        bytes.append(SerializeLinkInfo(target));
    for (const auto &[flag, text] : strings) {
        if (text.isEmpty())
            continue;
        AppendLittleEndian<quint16>(bytes, quint16(text.size()));
        AppendUtf16(bytes, text);
    }
    // Four zero bytes end the extra-data section.
    AppendLittleEndian<quint32>(bytes, 0); // no extra data
    return bytes;
}

} // namespace quarrix
