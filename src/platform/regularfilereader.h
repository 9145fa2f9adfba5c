#pragma once

#include "platform/fileops.h"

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

    /// How much is known of a path before it is opened.
    enum class PathOrigin
    {
        /// Anything: its type is tested before it is opened.
        Unknown,
        /// A directory listing showed a regular file that is not a link. It is opened
        /// at once, without following a link put in its place since (such a path is
        /// then treated as `Unknown`); anything else found open is closed unread.
        ListedPlainFile
    };

    OpenResult Open(const QString &path, PathOrigin origin = PathOrigin::Unknown);
    /// The size the file had when it was opened.
    qint64 Size() const { return m_status.size; }
    /// The status of the open file, taken when it was opened.
    const FileStatus &Status() const { return m_status; }
    /// Reads until `capacity` bytes are read or the file ends; -1 on a read error.
    qint64 Read(char *buffer, qint64 capacity);
    /// Moves the read position to `offset` bytes from the start.
    bool Seek(qint64 offset);
    /// The operating-system error (errno) of the last failed Open, Read or Seek; 0 when
    /// Open found the path there but not a regular file.
    int Error() const { return m_error; }

private:
    OpenResult OpenFlags(const QByteArray &name, int extraFlags);

    int m_fd = -1;
    int m_error = 0;
    FileStatus m_status;
};

} // namespace quarrix::platform
