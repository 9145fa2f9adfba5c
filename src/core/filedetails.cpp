#include "core/filedetails.h"

#include "core/asciicase.h"
#include "core/kelcommonunit.h"
#include "core/pathhelpers.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QtEndian>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

QString DimensionsText(qint64 width, qint64 height)
{
    if (width <= 0 || height <= 0)
        return {};
    return QString::asprintf("%d x %d", int(width), int(height));
}

bool ReadByte(QIODevice &device, uchar &byte)
{
    char c = 0;
    if (!device.getChar(&c))
        return false;
    byte = uchar(c);
    return true;
}

template <std::size_t N> bool ReadExactly(QIODevice &device, std::array<uchar, N> &bytes)
{
    return device.read(reinterpret_cast<char *>(bytes.data()), qint64(N)) == qint64(N);
}

// Moves the read position forward; false when the new position lies beyond the end.
bool SkipForward(QIODevice &device, qint64 count)
{
    const qint64 target = device.pos() + count;
    return count >= 0 && target <= device.size() && device.seek(target);
}

enum class JpegStep
{
    Continue,
    Stop
};

// One marker of the JPEG segment walk; fills width and height at a SOF0/SOF1 header.
JpegStep HandleJpegMarker(QIODevice &device, uchar marker, uchar &prefix, quint16 &width,
                          quint16 &height)
{
    if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        return JpegStep::Continue; // fill byte or a marker without a segment
    if (marker == 0xC0 || marker == 0xC1) {
        // Segment length and sample precision come before the frame's height and width.
        if (SkipForward(device, 3) && FileDetails::ReadMWord(device, height))
            FileDetails::ReadMWord(device, width);
        return JpegStep::Stop;
    }
    quint16 length = 0;
    // The length counts its own two bytes; a smaller one is corrupt and ends the walk.
    if (!FileDetails::ReadMWord(device, length) || length < 2 || !SkipForward(device, length - 2))
        return JpegStep::Stop;
    return ReadByte(device, prefix) ? JpegStep::Continue : JpegStep::Stop;
}

} // namespace

QString FileDetails::GetFileDetails(const QString &fileName)
{
    if (HasExecutableExtension(fileName))
        return FileVersionText(fileName);
    using Reader = QString (*)(QIODevice &);
    // Image extensions are compared with A-Z lowered and every other character as it is.
    const QString ext = AsciiCase::Lower(PathHelpers::ExtractFileExt(fileName));
    Reader reader = nullptr;
    if (ext == u".jpg"_s || ext == u".jpeg"_s)
        reader = &GetJPGDimensions;
    else if (ext == u".png"_s)
        reader = &GetPNGDimensions;
    else if (ext == u".gif"_s)
        reader = &GetGIFDimensions;
    else if (ext == u".bmp"_s)
        reader = &GetBMPDimensions;
    if (!reader)
        return {};
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return {};
    return reader(file);
}

bool FileDetails::ReadMWord(QIODevice &device, quint16 &word)
{
    std::array<uchar, 2> bytes{};
    if (!ReadExactly(device, bytes))
        return false;
    word = qFromBigEndian<quint16>(bytes.data());
    return true;
}

QString FileDetails::GetJPGDimensions(QIODevice &device)
{
    std::array<uchar, 2> start{};
    if (!ReadExactly(device, start) || start[0] != 0xFF || start[1] != 0xD8)
        return {};
    quint16 width = 0;
    quint16 height = 0;
    uchar prefix = 0;
    if (!ReadByte(device, prefix))
        return {};
    // Every step reads at least one byte, so the walk ends with the device.
    while (prefix == 0xFF) {
        uchar marker = 0;
        if (!ReadByte(device, marker) ||
            HandleJpegMarker(device, marker, prefix, width, height) == JpegStep::Stop)
            break;
    }
    return DimensionsText(width, height);
}

QString FileDetails::GetPNGDimensions(QIODevice &device)
{
    static constexpr std::array<uchar, 8> signature{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Signature, IHDR length and type, then the chunk's big-endian width and height.
    std::array<uchar, 24> header{};
    if (!ReadExactly(device, header) ||
        !std::equal(signature.begin(), signature.end(), header.begin()))
        return {};
    return DimensionsText(qFromBigEndian<quint16>(header.data() + 18),
                          qFromBigEndian<quint16>(header.data() + 22));
}

QString FileDetails::GetGIFDimensions(QIODevice &device)
{
    std::array<uchar, 13> header{};
    if (!ReadExactly(device, header) || header[0] != 'G' || header[1] != 'I' || header[2] != 'F')
        return {};
    const uchar packed = header[10];
    if ((packed & 0x80) && !SkipForward(device, 3 * (qint64(2) << (packed & 7))))
        return {};
    // The first image separator found byte by byte, which may also be a byte inside an
    // extension block: the program has always shown what this scan finds.
    uchar byte = 0;
    while (ReadByte(device, byte)) {
        if (byte != 0x2C)
            continue;
        std::array<uchar, 9> descriptor{};
        if (!ReadExactly(device, descriptor))
            return {};
        return DimensionsText(qFromLittleEndian<quint16>(descriptor.data() + 4),
                              qFromLittleEndian<quint16>(descriptor.data() + 6));
    }
    return {};
}

QString FileDetails::GetBMPDimensions(QIODevice &device)
{
    // File header (14 bytes) and the 40-byte info header.
    std::array<uchar, 54> header{};
    if (!ReadExactly(device, header) || header[0] != 'B' || header[1] != 'M')
        return {};
    return DimensionsText(qFromLittleEndian<qint32>(header.data() + 18),
                          qFromLittleEndian<qint32>(header.data() + 22));
}

} // namespace quarrix
