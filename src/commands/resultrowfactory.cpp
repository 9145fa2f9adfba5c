/*
 * Turns a found path into a ResultRow, filling each cell from the file's status, the options and
 * the locale. MakeRow takes the status passed in or reads it once. Details and Hash are filled
 * only when their options are set. Date Modified goes through a per-factory cache, so each
 * distinct modification time is formatted once.
 */
#include "commands/resultrowfactory.h"

#include "core/filedetails.h"
#include "core/kelcommonunit.h"
#include "core/pathhelpers.h"

#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
// The size of a file whose attributes cannot be read; its Size cell reads "1 KB".
constexpr qint64 kUnknownSize = -1;
} // namespace

// For a locale with short formats "M/d/yy" and "h:mm AP", the joined format is "M/d/yy h:mm AP".
ResultRowFactory::ResultRowFactory(const TOptionsRecord &options, const QLocale &locale)
    : m_options(options), m_locale(locale),
      m_dateTimeFormat(locale.dateFormat(QLocale::ShortFormat) + u' ' +
                       locale.timeFormat(QLocale::ShortFormat))
{}

ResultRow ResultRowFactory::MakeRow(const QString &path, const QString &hitsCount,
                                    const platform::FileStatus *seen)
{
    // Copying *seen into the optional gives both sources one path; an unreadable status leaves
    // Size at the unknown value and the date empty.
    const std::optional<platform::FileStatus> status = seen ? *seen : platform::StatusOf(path);
    ResultRow row;
    row.caption = PathHelpers::ExtractFileName(path);
    row.subItems[siDetails] = DetailsText(path);
    row.subItems[siSize] =
        SizeText(status ? status->size : kUnknownSize, kResultListSizeMode, m_locale);
    row.subItems[siDateModified] =
        status ? KnownDateText(status->modifiedMsecsSinceEpoch) : QString();
    row.subItems[siLocation] = PathHelpers::LocationOf(path);
    row.subItems[siHitsCount] = hitsCount;
    row.subItems[siHash] = HashText(path);
    return row;
}

QString ResultRowFactory::DetailsText(const QString &path) const
{
    return m_options.DisplayFileDetails ? FileDetails::GetFileDetails(path) : QString();
}

QString ResultRowFactory::HashText(const QString &path) const
{
    return m_options.DisplayFileHash ? FileSha256Text(path) : QString();
}

const QString &ResultRowFactory::KnownDateText(qint64 modifiedMsecsSinceEpoch)
{
    // The returned reference points into the hash, so it stays valid only until the next
    // insertion; MakeRow copies it at once.
    auto known = m_dateTexts.constFind(modifiedMsecsSinceEpoch);
    if (known == m_dateTexts.cend())
        known = m_dateTexts.insert(modifiedMsecsSinceEpoch, DateText(modifiedMsecsSinceEpoch));
    return *known;
}

QString ResultRowFactory::DateText(qint64 modifiedMsecsSinceEpoch) const
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(modifiedMsecsSinceEpoch, Qt::LocalTime);
    return m_locale.toString(local, m_dateTimeFormat);
}

} // namespace quarrix
