/*
 * Compares cell texts by the value they hold. Each text becomes a Key made of an optional
 * date/time in milliseconds, an optional number, an optional dotted quad and a collator sort key.
 * CompareKeys uses the first of these kinds that both keys have. The constructor reads the
 * locale's short date and time formats once, for the field order and separators that ScanDate and
 * ScanTime expect. It also takes the locale's AM/PM texts, decimal point and group separator.
 * Scanner walks a text left to right for those scans.
 */
#include "listview/valuecompare.h"

#include <QDate>
#include <QVarLengthArray>
#include <charconv>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;
constexpr qint64 kJulianDayOfZeroDate = 2415019; // 1899-12-30, the day of value 0
constexpr qsizetype kMaxDateTimeLength = 22;
constexpr qsizetype kMaxDateLength = 10;
constexpr qsizetype kMaxTimeLength = 11;
constexpr qsizetype kMinDottedLength = 7;
constexpr qsizetype kMaxDottedLength = 15;
// Two-digit years are read within a window that starts this many years before the current year.
constexpr int kTwoDigitYearWindow = 50;

template <typename T> int Sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A run of one pattern letter of a date or time format, with the literal text that
// came before it (quoted literals included without their quotes).
struct FormatField
{
    QChar letter;
    qsizetype length = 0;
    QString literalBefore;
};

QList<FormatField> SplitFormat(const QString &format)
{
    QList<FormatField> fields;
    QString literal;
    // Quoted text joins the pending literal without its quotes, and an unclosed quote takes the
    // rest of the format. For example, "yyyy. MM. dd." gives y(4, ""), M(2, ". ") and d(2, ". ");
    // literal text after the last field is dropped.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            literal += format.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (c.isLetter()) {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            fields.append({c, run, literal});
            literal.clear();
            i += run;
        } else {
            literal += c;
            ++i;
        }
    }
    return fields;
}

// The separator between two fields: the literal without surrounding blanks, as a
// regional setting holds it ("/" of "M/d/yy", "." of "yyyy. MM. dd.").
QString SeparatorOf(const QString &literal)
{
    return literal.trimmed();
}

} // namespace

/// Reads a text from left to right; blanks include the locale's special spaces.
class ValueCompare::Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void SkipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_text.size(); }

    /// A run of 1 to maxDigits ASCII digits.
    bool Number(int maxDigits, int &value, int &digits)
    {
        value = 0;
        digits = 0;
        // Stops after maxDigits; if a further digit follows, the number fails rather than being
        // split, so "12345" is no four-digit year.
        while (m_pos < m_text.size() && digits < maxDigits && IsAsciiDigit(m_text.at(m_pos))) {
            value = value * 10 + (m_text.at(m_pos).unicode() - u'0');
            ++digits;
            ++m_pos;
        }
        return digits > 0 && (AtEnd() || !IsAsciiDigit(m_text.at(m_pos)));
    }
    bool Number(int maxDigits, int &value)
    {
        int digits = 0;
        return Number(maxDigits, value, digits);
    }

    bool Literal(QStringView literal, Qt::CaseSensitivity cs = Qt::CaseSensitive)
    {
        // An empty literal never matches, so an unset separator makes every scan that needs it
        // fail.
        if (literal.isEmpty() || !m_text.sliced(m_pos).startsWith(literal, cs))
            return false;
        m_pos += literal.size();
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

ValueCompare::ValueCompare(const QLocale &locale, int currentYear)
    : m_amTexts{locale.amText(), u"AM"_s}, m_pmTexts{locale.pmText(), u"PM"_s},
      m_decimalPoint(locale.decimalPoint()), m_groupSeparator(locale.groupSeparator()),
      m_twoDigitYearPivot(currentYear - kTwoDigitYearWindow), m_collator(locale)
{
    // Case does not count in the text comparison.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale's collator compares code units, and its sort keys ignore the case
    // setting: the text is folded first so that case still does not count.
    m_foldBeforeSortKey = locale.language() == QLocale::C;
    // Only the short formats are read; dates or times in other layouts compare as numbers or text.
    CaptureDateFormat(locale.dateFormat(QLocale::ShortFormat));
    CaptureTimeFormat(locale.timeFormat(QLocale::ShortFormat));
}

int ValueCompare::CurrentYear()
{
    return QDate::currentDate().year();
}

// Dates are read only from numeric formats with day, month and year in some order;
// a format with month or day names leaves the date kind out.
void ValueCompare::CaptureDateFormat(const QString &format)
{
    const QList<FormatField> fields = SplitFormat(format);
    // Example "M/d/yy": fields M, d and y(2) give the order Month, Day, Year, and since both inner
    // literals are "/", the separator "/". A format with a name field such as MMMM, or without
    // exactly three fields, returns before the separator is set.
    if (fields.size() != 3)
        return;
    QString order;
    for (qsizetype i = 0; i < 3; ++i) {
        const FormatField &field = fields.at(i);
        if (field.length > (field.letter == u'y' ? 4 : 2))
            return;
        if (field.letter == u'd')
            m_dateOrder[i] = DatePart::Day;
        else if (field.letter == u'M')
            m_dateOrder[i] = DatePart::Month;
        else if (field.letter == u'y')
            m_dateOrder[i] = DatePart::Year;
        else
            return;
        order += field.letter;
    }
    const QString separator = SeparatorOf(fields.at(1).literalBefore);
    const bool allParts = order.contains(u'd') && order.contains(u'M') && order.contains(u'y');
    // Without a date separator no text passes DateTimeValue's date branches.
    if (allParts && !separator.isEmpty() && separator == SeparatorOf(fields.at(2).literalBefore))
        m_dateSeparator = separator;
}

// The time separator is the literal between the hour and the minutes.
void ValueCompare::CaptureTimeFormat(const QString &format)
{
    const QList<FormatField> fields = SplitFormat(format);
    // Example "h:mm AP" gives the separator ":"; without an hour field followed by minutes it
    // stays empty and no time is read.
    for (qsizetype i = 0; i + 1 < fields.size(); ++i) {
        const QChar letter = fields.at(i).letter;
        if ((letter == u'h' || letter == u'H') && fields.at(i + 1).letter == u'm') {
            m_timeSeparator = SeparatorOf(fields.at(i + 1).literalBefore);
            return;
        }
    }
}

int ValueCompare::FullYear(int year, int digits) const
{
    if (digits > 2)
        return year;
    // The pivot's century is added, then 100 more if that falls below the pivot: with a pivot of
    // 1975, "80" gives 1980 and "23" gives 2023.
    int full = year + m_twoDigitYearPivot / 100 * 100;
    if (full < m_twoDigitYearPivot)
        full += 100;
    return full;
}

bool ValueCompare::ScanDate(Scanner &scanner, qint64 &days) const
{
    int values[3] = {};
    int digits[3] = {};
    for (int i = 0; i < 3; ++i) {
        scanner.SkipBlanks();
        // Blanks may stand around the separator; each field has up to four digits and is placed by
        // m_dateOrder.
        if (i > 0 && !scanner.Literal(m_dateSeparator))
            return false;
        scanner.SkipBlanks();
        if (!scanner.Number(4, values[i], digits[i]))
            return false;
    }
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        switch (m_dateOrder[i]) {
        case DatePart::Day:
            day = values[i];
            break;
        case DatePart::Month:
            month = values[i];
            break;
        case DatePart::Year:
            year = FullYear(values[i], digits[i]);
            break;
        }
    }
    // QDate rejects impossible days such as month 13 or 31 February, and the text is then no date.
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    days = date.toJulianDay() - kJulianDayOfZeroDate;
    return true;
}

// 0 for a morning text, 1 for an afternoon text, -1 when neither stands here.
int ValueCompare::ScanDayPeriod(Scanner &scanner) const
{
    // The locale's text is tried before the fixed one, each without regard to case.
    for (const QString &am : m_amTexts) {
        if (scanner.Literal(am, Qt::CaseInsensitive))
            return 0;
    }
    for (const QString &pm : m_pmTexts) {
        if (scanner.Literal(pm, Qt::CaseInsensitive))
            return 1;
    }
    return -1;
}

// Hours and minutes, optional seconds and milliseconds, and a day period before or after.
bool ValueCompare::ScanTime(Scanner &scanner, qint64 &msecs) const
{
    scanner.SkipBlanks();
    // A day period may stand before the hour; only if none did is one looked for after the time.
    int period = ScanDayPeriod(scanner);
    scanner.SkipBlanks();
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!scanner.Number(2, hour) || !scanner.Literal(m_timeSeparator) || !scanner.Number(2, minute))
        return false;
    if (scanner.Literal(m_timeSeparator)) {
        if (!scanner.Number(2, second))
            return false;
        // Milliseconds follow only the seconds, after the locale's decimal point.
        if (scanner.Literal(m_decimalPoint) && !scanner.Number(3, millisecond))
            return false;
    }
    scanner.SkipBlanks();
    if (period < 0)
        period = ScanDayPeriod(scanner);
    if (period >= 0) {
        // With a period, hours run 1 to 12: "12:05 AM" becomes 0:05, and "2:30 PM" becomes 14:30,
        // that is 52,200,000 ms.
        if (hour > 12)
            return false;
        if (period == 0 && hour == 12)
            hour = 0;
        else if (period == 1 && hour < 12)
            hour += 12;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    msecs = ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    return true;
}

std::optional<qint64> ValueCompare::DateTimeValue(QStringView text) const
{
    // Counting separators picks the branch: two date separators and one or two time separators
    // mean date and time; the length limits keep long texts from being scanned.
    const qsizetype dateSeparators = m_dateSeparator.isEmpty() ? 0 : text.count(m_dateSeparator);
    const qsizetype timeSeparators = m_timeSeparator.isEmpty() ? 0 : text.count(m_timeSeparator);
    const bool hasTime = timeSeparators == 1 || timeSeparators == 2;
    Scanner scanner(text);
    qint64 days = 0;
    qint64 msecs = 0;
    bool converted = false;
    if (dateSeparators == 2 && hasTime && text.size() <= kMaxDateTimeLength)
        converted = ScanDate(scanner, days) && ScanTime(scanner, msecs);
    else if (dateSeparators == 2 && text.size() <= kMaxDateLength)
        converted = ScanDate(scanner, days);
    else if (hasTime && text.size() <= kMaxTimeLength)
        converted = ScanTime(scanner, msecs);
    scanner.SkipBlanks();
    // Trailing text other than blanks makes the whole text no date or time.
    if (!converted || !scanner.AtEnd())
        return std::nullopt;
    const qint64 value = days * kMsPerDay + msecs;
    // A value of 0, such as "00:00" alone, counts as none, so such texts fall through to the
    // number and text comparisons.
    if (value == 0)
        return std::nullopt;
    return value;
}

namespace {

bool IsNumberCharacter(QChar c)
{
    return IsAsciiDigit(c) || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E';
}

// Leading blanks, an optional sign, digits with an optional '.', an optional exponent.
// `group` occurrences are dropped and `decimal` occurrences read as '.' first, when given.
std::optional<double> ParseDecimal(QStringView text, QStringView group, QStringView decimal)
{
    qsizetype i = 0;
    // Only plain spaces are skipped here; the collected characters form an ASCII buffer that is
    // checked against the grammar below before from_chars reads it.
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    QVarLengthArray<char, 64> chars;
    for (; i < text.size();) {
        if (!group.isEmpty() && text.sliced(i).startsWith(group)) {
            i += group.size();
        } else if (!decimal.isEmpty() && text.sliced(i).startsWith(decimal)) {
            chars.append('.');
            i += decimal.size();
        } else if (IsNumberCharacter(text.at(i))) {
            chars.append(char(text.at(i).unicode()));
            ++i;
        } else {
            return std::nullopt; // most texts end here, at their first letter
        }
    }
    const char *p = chars.constData();
    const char *end = p + chars.size();
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-'))
        ++p;
    const auto skipDigits = [&p, end] {
        const char *const first = p;
        while (p != end && *p >= '0' && *p <= '9')
            ++p;
        return p - first;
    };
    const char *const mantissa = p;
    qsizetype digits = skipDigits();
    if (p != end && *p == '.') {
        ++p;
        digits += skipDigits();
    }
    // A sign or point without digits, such as "-" or ".", is no number.
    if (digits == 0)
        return std::nullopt;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-'))
            ++p;
        if (skipDigits() == 0)
            return std::nullopt;
    }
    if (p != end)
        return std::nullopt;
    double value = 0;
    // from_chars reads the same grammar without the leading '+', and without the C
    // library's locale-dependent decimal point.
    const auto [last, error] = std::from_chars(mantissa, end, value, std::chars_format::general);
    if (error != std::errc() || last != end)
        return std::nullopt;
    // The sign is removed before from_chars and applied again here.
    return negative ? -value : value;
}

} // namespace

std::optional<double> ValueCompare::NumberValue(QStringView text) const
{
    // The plain reading comes first; with a comma as group separator, "1,269" fails it, contains
    // the separator and is read again as 1269.
    if (const std::optional<double> plain = ParseDecimal(text, {}, {}))
        return plain;
    const bool hasLocaleSeparators =
        (!m_groupSeparator.isEmpty() && text.contains(m_groupSeparator)) ||
        (!m_decimalPoint.isEmpty() && text.contains(m_decimalPoint));
    // Only texts holding a locale separator get the second reading.
    if (!hasLocaleSeparators)
        return std::nullopt;
    return ParseDecimal(text, m_groupSeparator, m_decimalPoint);
}

ValueCompare::Dotted ValueCompare::DottedValue(QStringView text)
{
    // Four parts of digits only, each of the first three at most 255.
    if (text.size() < kMinDottedLength || text.size() > kMaxDottedLength || text.count(u'.') != 3)
        return {};
    for (QChar c : text) {
        if (c != u'.' && !IsAsciiDigit(c))
            return {};
    }
    qint64 value = 0;
    qsizetype start = 0;
    for (int part = 0; part < 4; ++part) {
        const qsizetype dot = part < 3 ? text.indexOf(u'.', start) : text.size();
        const QStringView digits = text.sliced(start, dot - start);
        // An empty part has no value at all, which makes the whole comparison undecided.
        if (digits.isEmpty())
            return {DottedKind::Malformed, 0};
        const qint64 number = digits.toLongLong();
        if (part < 3 && number > 255)
            return {};
        value = value * 1000 + number;
        start = dot + 1;
    }
    if (value == 0)
        return {};
    return {DottedKind::Yes, value};
}

ValueCompare::Key ValueCompare::MakeKey(QStringView text) const
{
    // All four readings are made at once, so a key built once can be compared many times without
    // parsing again.
    return Key{
        DateTimeValue(text), NumberValue(text), DottedValue(text),
        m_collator.sortKey(m_foldBeforeSortKey ? text.toString().toCaseFolded() : text.toString())};
}

int ValueCompare::CompareKeys(const Key &a, const Key &b)
{
    // Example: "10" and "9" are both numbers and compare as 10 > 9, not by their characters.
    if (a.dateTime && b.dateTime)
        return Sign(*a.dateTime, *b.dateTime);
    if (a.number && b.number)
        return Sign(*a.number, *b.number);
    // A malformed dotted text makes the pair equal, unless both are dates or both are numbers,
    // which are checked first.
    if (a.dotted.kind == DottedKind::Malformed || b.dotted.kind == DottedKind::Malformed)
        return 0;
    if (a.dotted.kind == DottedKind::Yes && b.dotted.kind == DottedKind::Yes)
        return Sign(a.dotted.value, b.dotted.value);
    // Last, the collator's sort keys decide, without regard to case.
    const int order = a.text.compare(b.text);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int ValueCompare::Compare(QStringView a, QStringView b) const
{
    // Builds both keys for a single comparison; ResultRowSorter instead keeps the keys from
    // MakeKey for a whole sort.
    return CompareKeys(MakeKey(a), MakeKey(b));
}

} // namespace quarrix
