#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace quarrix {

/// The value comparison of two cell texts used to sort the result list. Both texts are
/// compared as the first kind that both are: date-time in the locale's short formats,
/// decimal number (also with the locale's separators), dotted four-part number
/// ("1.2.17.0"), and otherwise text by the locale, ignoring case.
///
/// The locale's separators, field order and day-period names are captured once, at
/// construction, so one instance compares the many pairs of a sort cheaply. Because
/// the kind is chosen per pair, a column mixing kinds has no total order: sort with an
/// algorithm that stays in bounds for such a comparison (std::stable_sort), never one
/// that relies on a strict weak ordering (std::sort). An instance serves one thread at
/// a time (its collator is not shared between threads).
class ValueCompare
{
public:
    /// `currentYear` anchors two-digit years: they fall into the hundred years from
    /// currentYear - 50 on.
    explicit ValueCompare(const QLocale &locale = QLocale::system(),
                          int currentYear = CurrentYear());

    /// -1 when `a` sorts before `b`, 1 when after, 0 when they compare equal.
    int Compare(QStringView a, QStringView b) const;

    /// Milliseconds since 1899-12-30 00:00 of a date-time text; nothing when the text
    /// is not one (including the value 0 itself).
    std::optional<qint64> DateTimeValue(QStringView text) const;
    /// The value of a decimal number text, tried plainly and then with the locale's
    /// thousands separators removed and its decimal separator read as ".".
    std::optional<double> NumberValue(QStringView text) const;

    enum class DottedKind
    {
        No,
        Yes,
        Malformed
    };
    struct Dotted
    {
        DottedKind kind = DottedKind::No;
        qint64 value = 0;
    };

    /// The values one text has in each kind, so that a sort reads every text once
    /// instead of once per comparison.
    struct Key
    {
        std::optional<qint64> dateTime;
        std::optional<double> number;
        Dotted dotted;
        QCollatorSortKey text;
    };
    Key MakeKey(QStringView text) const;
    /// The same order as Compare on the two texts the keys were made from.
    static int CompareKeys(const Key &a, const Key &b);

private:
    static int CurrentYear();
    static Dotted DottedValue(QStringView text);

    enum class DatePart
    {
        Day,
        Month,
        Year
    };
    class Scanner;

    void CaptureDateFormat(const QString &format);
    void CaptureTimeFormat(const QString &format);
    bool ScanDate(Scanner &scanner, qint64 &days) const;
    bool ScanTime(Scanner &scanner, qint64 &msecs) const;
    int ScanDayPeriod(Scanner &scanner) const;
    int FullYear(int year, int digits) const;

    QString m_dateSeparator; ///< empty when the short date format is not numeric
    QString m_timeSeparator; ///< empty when the short time format has no hour field
    DatePart m_dateOrder[3] = {DatePart::Month, DatePart::Day, DatePart::Year};
    QStringList m_amTexts;
    QStringList m_pmTexts;
    QString m_decimalPoint;
    QString m_groupSeparator;
    int m_twoDigitYearPivot = 0;
    QCollator m_collator;
    bool m_foldBeforeSortKey = false;
};

} // namespace quarrix
