/*
 * Feeds arbitrary bytes to one of four image-dimension readers or to the PE version reader through
 * an in-memory buffer. Results are ignored; only crashes and reads outside the buffer count as
 * faults.
 */
#include "core/filedetails.h"
#include "core/peversionreader.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

// The first byte picks the reader, the rest is the file's content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The bytes are copied because QBuffer works on a QByteArray it can address.
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    // The first byte modulo 5 picks the reader; only 4 reaches the default case.
    switch (data[0] % 5) {
    case 0:
        quarrix::FileDetails::GetJPGDimensions(buffer);
        break;
    case 1:
        quarrix::FileDetails::GetPNGDimensions(buffer);
        break;
    case 2:
        quarrix::FileDetails::GetGIFDimensions(buffer);
        break;
    case 3:
        quarrix::FileDetails::GetBMPDimensions(buffer);
        break;
    default:
        quarrix::PeVersionReader::Read(buffer);
        break;
    }
    return 0;
}
