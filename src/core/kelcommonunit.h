#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

/// Small helpers shared by the window commands: size and duration texts, recent-entries
/// insertion into a field's history, executable extensions, the file version text and
/// the SHA-256 text of a file.
namespace quarrix {

/// The number grouped by threes with the locale's thousands separator.
QString GroupedNumber(qint64 value, const QLocale &locale);
/// The number grouped by threes with the given separator.
QString GroupedNumber(qint64 value, QStringView separator);

/// Size text: mode 0 automatic (B, KB, MB or GB), 1 bytes, 2 kilobytes (the result
/// rows' mode), 3 megabytes, 4 gigabytes. Divisions truncate; the number is grouped by
/// threes with the locale's thousands separator. Any other mode gives an empty text.
QString SizeText(qint64 size, int mode, const QLocale &locale);
/// The size mode of the result list's Size column.
inline constexpr int kResultListSizeMode = 2;
/// Size text with the given thousands separator.
QString SizeText(qint64 size, int mode, QStringView separator);
/// Size text with the user's locale.
QString SizeText(qint64 size, int mode);
/// The bytes a size text of any mode stands for (its number times its unit), read with
/// the given thousands separator; nothing when the text is no size text.
std::optional<qint64> SizeTextBytes(QStringView text, QStringView separator);

/// Duration text: mode 0 automatic, 1 milliseconds, 2 seconds (the search's mode),
/// 3 minutes, 4 hours. Divisions truncate. Any other mode gives an empty text.
QString DurationText(qint64 milliseconds, int mode);

/// Adds `text` at the top of a history list: an entry equal to it without regard to
/// case is moved to the top (keeping its own spelling), otherwise the text is inserted
/// there. When the history then holds more than `limit` entries its last entry (one
/// only) is dropped. The field's text becomes the first entry's text: it is stored in
/// `fieldText` when given (also when the limit then drops that entry). An empty text
/// changes nothing and gives false.
/// `entryCase` says whether an entry differing only in case is another entry (folder
/// names on this platform are).
bool InsertRecentEntry(QStringList &history, const QString &text, int limit,
                       QString *fieldText = nullptr,
                       Qt::CaseSensitivity entryCase = Qt::CaseInsensitive);

/// Whether the file name's extension is exactly (case-sensitive) one of ".exe", ".dll",
/// ".ocx", ".cpl", ".bpl", ".scr", ".com", ".sys", ".drv", ".qtx".
bool HasExecutableExtension(const QString &fileName);

/// The fixed file version of a PE file's version resource as "%u.%u.%u.%u"; empty when
/// the file is not a regular file, has no version resource or cannot be read.
QString FileVersionText(const QString &fileName);

/// The SHA-256 digest of a regular file's bytes as 64 lower-case hexadecimal digits;
/// empty for a missing path, a directory, any other non-regular file or a read error.
QString FileSha256Text(const QString &fileName);

} // namespace quarrix
