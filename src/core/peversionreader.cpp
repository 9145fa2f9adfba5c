/*
 * Reads a PE file's fixed file version. PeResources supplies at most the first 92 bytes of the
 * first RT_VERSION resource. ReadFixedFileVersion then checks the VS_VERSIONINFO value length, key
 * and signature before taking the four parts from the fixed part.
 */
#include "core/peversionreader.h"

#include "core/peresources.h"

#include <QtEndian>

namespace quarrix {

namespace {

constexpr quint32 kVersionResourceType = 16; // RT_VERSION
constexpr quint32 kFixedFileInfoSignature = 0xFEEF04BD;

// VS_VERSIONINFO: wLength, wValueLength, wType, the key L"VS_VERSION_INFO" with its
// terminator, padding to 32 bits, then the 52-byte VS_FIXEDFILEINFO.
constexpr char16_t kVersionInfoKey[] = u"VS_VERSION_INFO";
constexpr qint64 kKeyOffset = 6;
// The key's 16 UTF-16 units, terminator included, end at byte 38, and padding to 32 bits puts the
// fixed info at 40.
constexpr qint64 kFixedInfoOffset = 40;
constexpr qint64 kFixedInfoSize = 52;
constexpr qint64 kVersionInfoPrefixSize = kFixedInfoOffset + kFixedInfoSize;

std::optional<PeVersionReader::FileVersion> ReadFixedFileVersion(const QByteArray &data)
{
    // Fewer than 92 bytes cannot hold every field read below.
    if (data.size() < kVersionInfoPrefixSize)
        return std::nullopt;
    const uchar *info = reinterpret_cast<const uchar *>(data.constData());
    const quint16 valueLength = qFromLittleEndian<quint16>(info + 2);
    if (valueLength < kFixedInfoSize)
        return std::nullopt;
    // std::size counts the terminator, so a longer key with the same beginning fails at the
    // sixteenth unit.
    for (qsizetype i = 0; i < qsizetype(std::size(kVersionInfoKey)); ++i) {
        if (qFromLittleEndian<quint16>(info + kKeyOffset + 2 * i) != kVersionInfoKey[i])
            return std::nullopt;
    }
    const uchar *fixed = info + kFixedInfoOffset;
    if (qFromLittleEndian<quint32>(fixed) != kFixedFileInfoSignature)
        return std::nullopt;
    // These are dwFileVersionMS and dwFileVersionLS: 0x00010002 and 0x00110000 give 1.2.17.0.
    const quint32 high = qFromLittleEndian<quint32>(fixed + 8);
    const quint32 low = qFromLittleEndian<quint32>(fixed + 12);
    return PeVersionReader::FileVersion{quint16(high >> 16), quint16(high & 0xFFFF),
                                        quint16(low >> 16), quint16(low & 0xFFFF)};
}

} // namespace

std::optional<PeVersionReader::FileVersion> PeVersionReader::Read(QIODevice &device)
{
    const std::optional<QByteArray> data =
        PeResources(device).FirstData(kVersionResourceType, kVersionInfoPrefixSize);
    if (!data)
        return std::nullopt;
    return ReadFixedFileVersion(*data);
}

QString PeVersionReader::Text(const FileVersion &version)
{
    return QString::asprintf("%u.%u.%u.%u", unsigned(version[0]), unsigned(version[1]),
                             unsigned(version[2]), unsigned(version[3]));
}

} // namespace quarrix
