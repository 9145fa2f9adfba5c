/*
 * Builds the download window's texts from byte counts and whole seconds: sizes go through SizeText
 * with the chosen unit, the transfer line joins two sizes and a rounded percent, and speed and
 * remaining time use integer division by the seconds or bytes so far.
 */
#include "update/updatetexts.h"

#include "core/kelcommonunit.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace quarrix {

QString FormatFileSize(qint64 bytes, TKelAppUpdateFileSizeUnit unit, QStringView separator)
{
    return SizeText(bytes, static_cast<int>(unit), separator);
}

// Example: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives 38.
int Percent(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    // The default floating-point rounding mode rounds halves to the even neighbour.
    return static_cast<int>(
        std::nearbyint(static_cast<double>(part) / static_cast<double>(whole) * 100.0));
}

QString TransferText(qint64 done, qint64 total, TKelAppUpdateFileSizeUnit unit,
                     QStringView separator)
{
    return FormatFileSize(done, unit, separator) + u" of "_s +
           FormatFileSize(total, unit, separator) + u" ("_s +
           QString::number(Percent(done, total)) + u"%)"_s;
}

QString SpeedText(qint64 bytesDone, qint64 seconds, TKelAppUpdateFileSizeUnit unit,
                  QStringView separator)
{
    const qint64 perSecond = seconds > 0 ? bytesDone / seconds : 0;
    return FormatFileSize(perSecond, unit, separator) + u"/sec"_s;
}

qint64 RemainingSeconds(qint64 seconds, qint64 bytesDone, qint64 maximum)
{
    if (bytesDone <= 0)
        return 0;
    // The multiplication comes before the division so that short times keep their precision; 10
    // seconds for 1,000 of 4,000 bytes gives 10 × 3,000 / 1,000 = 30 seconds.
    return seconds * (maximum - bytesDone) / bytesDone;
}

QString ClockText(qint64 seconds)
{
    const auto twoDigits = [](qint64 value) {
        return QString::number(value).rightJustified(2, u'0');
    };
    // Example: 3,725 seconds give 3,725 / 3,600 = 1 hour, 62 mod 60 = 2 minutes and 5 seconds,
    // shown as "01:02:05".
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' +
           twoDigits(seconds % 60);
}

QString FailedStatusText(const QString &status)
{
    return u"Failed: "_s + status;
}

qint64 DownloadMaximum(qint64 contentLength)
{
    return contentLength < 0 ? kUnknownDownloadSize : contentLength;
}

} // namespace quarrix
