#pragma once

#include <QByteArray>
#include <QFile>
#include <sys/resource.h>

namespace quarrix::test {

/// Limits the address space of this process (a forked child of a test) to what it
/// maps now plus `moreKiB`, so that larger allocations fail with std::bad_alloc.
inline void LimitAddressSpace(rlim_t moreKiB)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmSize:") + 7;
    const rlim_t used = rlim_t(text.mid(at, text.indexOf("kB", at) - at).trimmed().toLongLong());
    const rlimit limit{(used + moreKiB) * 1024, (used + moreKiB) * 1024};
    ::setrlimit(RLIMIT_AS, &limit);
}

} // namespace quarrix::test
