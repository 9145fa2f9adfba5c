#include "search/filescanner.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Scans the input as a file twice, with the buffer sizes searches use (which hold the
// whole input) and with small ones the input picks, and stops at any difference.
// Layout: flags, buffer size, read size, search string length, the search string
// (UTF-8), then the file's content, which one flag repeats past the bytes of the first
// read so that short inputs reach the later reads too.
namespace {

constexpr size_t kHeaderBytes = 4;
constexpr qsizetype kRepeatedBytes = 3000;

QString ScratchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("scanned"));
}

bool WriteScratch(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const uint8_t flags = data[0];
    quarrix::ScanBufferSizes small;
    small.bufferBytes = 4 + qsizetype(data[1]) * 4;
    small.readBytes = 2 + qsizetype(data[2]);
    const size_t searchBytes = std::min<size_t>(data[3] % 40, size - kHeaderBytes);
    const QString search = QString::fromUtf8(reinterpret_cast<const char *>(data + kHeaderBytes),
                                             qsizetype(searchBytes));
    QByteArray content(reinterpret_cast<const char *>(data + kHeaderBytes + searchBytes),
                       qsizetype(size - kHeaderBytes - searchBytes));
    if ((flags & 16) && !content.isEmpty())
        content = content.repeated(kRepeatedBytes / content.size() + 1);

    const QString path = ScratchFile();
    if (!WriteScratch(path, content))
        return 0;
    const quarrix::WildcardPattern pattern(search,
                                           (flags & 1) ? quarrix::WildcardPattern::Variant::Counting
                                                       : quarrix::WildcardPattern::Variant::Plain,
                                           (flags & 2) != 0, (flags & 4) != 0);
    const bool skipBinary = (flags & 8) != 0;
    const auto whole = quarrix::FileScanner::Scan(path, pattern, skipBinary);
    const auto chunked = quarrix::FileScanner::Scan(
        path, pattern, skipBinary, quarrix::FileScanner::PathOrigin::Unknown, small);
    if (whole.matched != chunked.matched || whole.hits != chunked.hits ||
        whole.readFailed != chunked.readFailed) {
        std::fprintf(stderr,
                     "chunked scan (buffer %lld, read %lld) differs: matched %d/%d hits "
                     "%lld/%lld\n",
                     static_cast<long long>(small.bufferBytes),
                     static_cast<long long>(small.readBytes), whole.matched, chunked.matched,
                     static_cast<long long>(whole.hits), static_cast<long long>(chunked.hits));
        std::abort();
    }
    return 0;
}
