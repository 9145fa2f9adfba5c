#pragma once

#include "platform/filedescriptor.h"

#include <QString>

namespace quarrix::platform {

/// An advisory lock on a lock file (made when missing, for this user only), held until
/// the object goes. Several processes may share it, or one may have it to itself.
class FileLock
{
public:
    /// A shared hold, waiting while another process has the lock to itself; not held
    /// when the lock file cannot be made or the file system keeps no locks.
    static FileLock Shared(const QString &path);
    /// The lock for this process alone, only when no other process holds it now.
    static FileLock ExclusiveIfFree(const QString &path);

    bool Held() const { return m_fd.Get() >= 0; }

private:
    FileLock(const QString &path, int operation);

    FileDescriptor m_fd;
};

} // namespace quarrix::platform
