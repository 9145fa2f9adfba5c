#pragma once

#include <QString>
#include <optional>

namespace quarrix::platform {

/// The machine's total physical memory in bytes, or nothing when the system does not
/// tell (LastErrorText then says why).
std::optional<quint64> PhysicalMemoryBytes();

/// The running kernel's release, e.g. "6.1.0-18-amd64"; empty when unknown.
QString KernelRelease();

/// Where the system describes itself: /etc/os-release, else /usr/lib/os-release.
QString OsReleaseFile();

} // namespace quarrix::platform
