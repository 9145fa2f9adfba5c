/*
 * Maps the three standard streams to their POSIX descriptors and offers a terminal test and a
 * write that loops until every byte has gone out.
 */
#include "platform/terminal.h"

#include <cerrno>
#include <unistd.h>

namespace quarrix::platform {

namespace {
int DescriptorOf(StandardStream stream)
{
    switch (stream) {
    case StandardStream::Input:
        return STDIN_FILENO;
    case StandardStream::Output:
        return STDOUT_FILENO;
    case StandardStream::Error:
        break;
    }
    return STDERR_FILENO;
}
} // namespace

bool IsTerminal(StandardStream stream)
{
    return ::isatty(DescriptorOf(stream)) == 1;
}

bool WriteAll(StandardStream stream, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(DescriptorOf(stream), data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // A short write moves past the bytes written and tries again, and EINTR retries with
        // nothing written; zero bytes or any other error ends with false.
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace quarrix::platform
