/*
 * Answers three questions about the running system (memory size, kernel release, self-description
 * file) with plain POSIX calls and a file check, keeping no state between them.
 */
#include "platform/systeminfo.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/utsname.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

std::optional<quint64> PhysicalMemoryBytes()
{
    // Cleared first so a failing sysconf that sets no errno is told apart; it then gets ENOSYS, so
    // callers always have an error to report.
    errno = 0;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        if (errno == 0)
            errno = ENOSYS;
        return std::nullopt;
    }
    return quint64(pages) * quint64(pageSize);
}

QString KernelRelease()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return QString::fromLocal8Bit(names.release);
}

QString OsReleaseFile()
{
    // The file in /etc takes precedence; /usr/lib holds the vendor's copy.
    const QString etc = u"/etc/os-release"_s;
    return QFileInfo::exists(etc) ? etc : u"/usr/lib/os-release"_s;
}

} // namespace quarrix::platform
