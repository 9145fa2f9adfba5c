#pragma once

#include <QString>
#include <QStringView>

/// The texts of the download window: sizes, the transfer line, speed and clock times.
namespace quarrix {

/// Unit of the sizes shown while downloading; the numbers are the stored ones.
enum class TKelAppUpdateFileSizeUnit : int
{
    Auto = 0,
    Bytes = 1,
    KiloBytes = 2,
    MegaBytes = 3,
    GigaBytes = 4,
};

/// The progress maximum when the server gives no length for the download.
inline constexpr qint64 kUnknownDownloadSize = 4'194'304;

/// The byte count in the unit, divisions truncated, grouped by threes with the thousands
/// separator (the locale's, or the blank of the download window): 1,536 bytes are "1 KB"
/// and 5,000,000 bytes "4 882 KB" in kilobytes with a blank.
QString FormatFileSize(qint64 bytes, TKelAppUpdateFileSizeUnit unit, QStringView separator);

/// part / whole × 100 rounded to the nearest integer, halves to the even neighbour; 0
/// when the whole is not positive.
int Percent(qint64 part, qint64 whole);

/// "<done> of <total> (<percent>%)", e.g. "1 234 KB of 4 882 KB (25%)".
QString TransferText(qint64 done, qint64 total, TKelAppUpdateFileSizeUnit unit,
                     QStringView separator);

/// The average speed after `seconds` whole seconds: the size text of the bytes per second
/// and "/sec"; 0 bytes per second while no whole second has passed.
QString SpeedText(qint64 bytesDone, qint64 seconds, TKelAppUpdateFileSizeUnit unit,
                  QStringView separator);

/// The seconds still needed at the speed so far: seconds × (maximum − done) div done;
/// 0 while nothing is done.
qint64 RemainingSeconds(qint64 seconds, qint64 bytesDone, qint64 maximum);

/// Seconds as "hh:nn:ss"; hours go on past 23 rather than wrapping.
QString ClockText(qint64 seconds);

/// The line of a server's refusal: "Failed: " and the status ("Failed: 404 Not Found").
QString FailedStatusText(const QString &status);

/// The progress maximum for a download whose server announced `contentLength` bytes
/// (negative: no length announced).
qint64 DownloadMaximum(qint64 contentLength);

} // namespace quarrix
