#include "shell/fileiconreader.h"
#include "shell/shelllinkcodec.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

namespace {

void ReadIcons(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return;
    const int count = quarrix::FileIconReader::Count(buffer);
    for (int index = 0; index < count && index < 4; ++index)
        quarrix::FileIconReader::IconAt(buffer, index);
}

} // namespace

// The first byte picks the reader (shortcut, or icons of an icon or PE file), the rest
// is the file's content. Each must give a result or an error, never read outside.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        quarrix::IgnoreResult(quarrix::ShellLinkCodec::Parse(bytes), "only safety is tested");
    else
        ReadIcons(bytes);
    return 0;
}
