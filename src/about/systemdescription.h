#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

/// The two system lines of the About box: the operating system and the physical memory.
namespace quarrix::SystemDescription {

/// The system's name from the text of an os-release file: its PRETTY_NAME (quotes and
/// escapes removed), or "Linux" when the file names none, as os-release prescribes.
QString PrettyName(QStringView osReleaseText);

/// The operating system line: the system's name, " 64-bit" for a 64-bit program, then
/// " (" + the build word + " " + the kernel release + ")" when the release is known.
QString OsInfoLine(const QString &prettyName, const QString &kernelRelease, bool is64Bit,
                   const QString &buildWord);

/// The line for the running system, read from its os-release file and kernel.
QString CurrentOsInfoLine(const QString &buildWord);

/// Total physical memory in whole kilobytes, grouped by the locale's thousands
/// separator, a blank and the unit: "16 690 180 KB".
QString MemoryText(quint64 bytes, const QLocale &locale, const QString &unit);

} // namespace quarrix::SystemDescription
