#pragma once

#include <QString>

namespace quarrix::platform {

/// Reads a regular file (a link to one counts as the file). Anything else — directory,
/// FIFO, device, socket — is never opened: a FIFO would block the reader and a device
/// may have no end or side effects.
class RegularFileReader
{
public:
    enum class OpenResult
    {
        Opened,
        NotRegularFile,
        Failed
    };

    RegularFileReader() = default;
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader &) = delete;
    RegularFileReader &operator=(const RegularFileReader &) = delete;

    OpenResult Open(const QString &path);
    /// The size the file had when it was opened.
    qint64 Size() const { return m_size; }
    /// Reads until `capacity` bytes are read or the file ends; -1 on a read error.
    qint64 Read(char *buffer, qint64 capacity);
    /// Moves the read position to `offset` bytes from the start.
    bool Seek(qint64 offset);

private:
    int m_fd = -1;
    qint64 m_size = 0;
};

} // namespace quarrix::platform
