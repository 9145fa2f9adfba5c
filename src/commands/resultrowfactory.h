#pragma once

#include "listview/resultrow.h"
#include "platform/fileops.h"
#include "settings/optionsrecord.h"

#include <QHash>
#include <QLocale>
#include <QString>

namespace quarrix {

/// Builds the cells of a result row from a found file: name, Details, Size, Date
/// Modified, Location, Hits Count and Hash, as the options ask at the moment of the call.
class ResultRowFactory
{
public:
    /// The date and time formats are taken from the locale once, here.
    explicit ResultRowFactory(const TOptionsRecord &options,
                              const QLocale &locale = QLocale::system());

    /// Not const: the texts of the dates met so far are kept for the next rows. The size
    /// and date come from `seen` when the file's status was taken a moment before (when
    /// its content was tested), else from the disk.
    ResultRow MakeRow(const QString &path, const QString &hitsCount,
                      const platform::FileStatus *seen = nullptr);

    /// The Details cell: empty when the option is off or nothing applies.
    QString DetailsText(const QString &path) const;
    /// The Hash cell: empty when the option is off or the file cannot be read.
    QString HashText(const QString &path) const;
    /// The Date Modified cell; empty when the time cannot be read.
    QString DateText(qint64 modifiedMsecsSinceEpoch) const;

private:
    const QString &KnownDateText(qint64 modifiedMsecsSinceEpoch);

    const TOptionsRecord &m_options;
    QLocale m_locale;
    QString m_dateTimeFormat;
    /// Date texts by time: files found together were often written at the same time,
    /// and formatting a date is costly next to looking it up.
    QHash<qint64, QString> m_dateTexts;
};

} // namespace quarrix
