/*
 * Turns byte counts and millisecond counts into texts with units, reads size texts back into
 * bytes, keeps recent-entry histories, and gives a regular file's PE version text or SHA-256
 * digest. SizeText and SizeTextBytes meet through the layout WithUnit writes (grouped number, one
 * space, unit), so SizeTextBytes must be given the separator the text was written with. Each file
 * reader opens the path through OpenRegularFileForReading and gives an empty text when that open
 * fails.
 */
#include "core/kelcommonunit.h"

#include "core/pathhelpers.h"
#include "core/peversionreader.h"
#include "core/sha256.h"
#include "platform/regularfile.h"

#include <QFile>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Binary units: one KB is 1024 bytes, one MB 1,048,576 bytes.
constexpr qint64 kKilobyte = 1024;
constexpr qint64 kMegabyte = 1024 * kKilobyte;
constexpr qint64 kGigabyte = 1024 * kMegabyte;

// A day is 86,400,000 milliseconds.
constexpr qint64 kMsPerSecond = 1000;
constexpr qint64 kMsPerMinute = 60 * kMsPerSecond;
constexpr qint64 kMsPerHour = 60 * kMsPerMinute;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;

// For example 1234 with "," and "KB" gives "1,234 KB"; SizeTextBytes finds the unit by this single
// space before it.
QString WithUnit(qint64 value, QStringView separator, QStringView unit)
{
    QString text = GroupedNumber(value, separator);
    text += u' ';
    text += unit;
    return text;
}

// Modes 2 to 4: whole units, truncated.
QString WholeUnits(qint64 size, qint64 unitSize, QStringView unit, QStringView separator)
{
    // Zero stays zero; anything below one unit, negative sizes too, shows as one.
    if (size < unitSize)
        return WithUnit(size == 0 ? 0 : 1, separator, unit);
    // For example 5000 bytes in kilobytes gives 5000 / 1024 = 4, so "4 KB".
    return WithUnit(size / unitSize, separator, unit);
}

// The comparisons are strict, so exactly 1024 bytes stays "1,024 B" and 1025 bytes becomes "1 KB".
QString AutomaticSize(qint64 size, QStringView separator)
{
    if (size > kGigabyte)
        return WithUnit(size / kGigabyte, separator, u"GB");
    if (size > kMegabyte)
        return WithUnit(size / kMegabyte, separator, u"MB");
    if (size > kKilobyte)
        return WithUnit(size / kKilobyte, separator, u"KB");
    return WithUnit(size, separator, u"B");
}

// Unlike WithUnit, the number is not grouped and the unit text carries its own leading space.
QString Count(qint64 value, QStringView unit)
{
    QString text = QString::number(value);
    text += unit;
    return text;
}

// Strict comparisons here too: 3,600,000 ms is not above an hour, so it shows "60 minute(s)". A
// negative count falls through to milliseconds.
QString AutomaticDuration(qint64 ms)
{
    if (ms > kMsPerDay)
        return u"Too many milliseconds to display."_s;
    if (ms > kMsPerHour)
        return Count(ms / kMsPerHour, u" hour(s)");
    if (ms > kMsPerMinute)
        return Count(ms / kMsPerMinute, u" minute(s)");
    if (ms > kMsPerSecond)
        return Count(ms / kMsPerSecond, u" second(s)");
    return Count(ms, u" millisecond(s)");
}

// The value of a number text as GroupedNumber writes it; read without copying the text,
// as a sort reads it at every comparison.
std::optional<qint64> GroupedNumberValue(QStringView text, QStringView separator)
{
    // Only one leading minus is taken; "-" alone leaves no digits and gives nothing.
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = 0; i < digits.size();) {
        // A separator is skipped wherever it stands; its positions between digit groups are not
        // checked.
        if (!separator.isEmpty() && digits[i] == separator.front() &&
            digits.sliced(i).startsWith(separator)) {
            i += separator.size();
            continue;
        }
        const char16_t c = digits[i].unicode();
        // Any other character, or a magnitude beyond the largest qint64, gives nothing.
        if (c < u'0' || c > u'9' || qMulOverflow(value, qint64(10), &value) ||
            qAddOverflow(value, qint64(c - u'0'), &value))
            return std::nullopt;
        ++i;
    }
    return negative ? -value : value;
}

} // namespace

// Groups by threes whatever the locale's own grouping rule is, and also for the C
// locale, whose number formatting leaves the separator out.
QString GroupedNumber(qint64 value, const QLocale &locale)
{
    return GroupedNumber(value, QStringView(locale.groupSeparator()));
}

QString GroupedNumber(qint64 value, QStringView separator)
{
    const bool negative = value < 0;
    // The magnitude as unsigned, so the smallest qint64 has one too.
    const quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
    const QString digits = QString::number(magnitude);
    QString grouped;
    // Room for the digits, at most one separator per three digits, and the sign.
    grouped.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
    if (negative)
        grouped += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // with 7 digits, before positions 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}

QString SizeText(qint64 size, int mode, const QLocale &locale)
{
    return SizeText(size, mode, QStringView(locale.groupSeparator()));
}

QString SizeText(qint64 size, int mode, QStringView separator)
{
    switch (mode) {
    case 0:
        return AutomaticSize(size, separator);
    case 1:
        return WithUnit(size, separator, u"B");
    case 2:
        return WholeUnits(size, kKilobyte, u"KB", separator);
    case 3:
        return WholeUnits(size, kMegabyte, u"MB", separator);
    case 4:
        return WholeUnits(size, kGigabyte, u"GB", separator);
    default:
        return {};
    }
}

// QLocale::system() is asked again on every call.
QString SizeText(qint64 size, int mode)
{
    return SizeText(size, mode, QLocale::system());
}

std::optional<qint64> SizeTextBytes(QStringView text, QStringView separator)
{
    struct Unit
    {
        QStringView suffix;
        qint64 bytes;
    };
    static constexpr std::array<Unit, 4> units{{
        {u" B", 1},
        {u" KB", kKilobyte},
        {u" MB", kMegabyte},
        {u" GB", kGigabyte},
    }};
    // Compared by hand: a sort reads the texts at each of its many comparisons.
    const auto endsWith = [text](QStringView suffix) {
        // Every suffix begins with a space, so " B" never matches the end of " KB", " MB" or "
        // GB".
        return text.size() >= suffix.size() &&
               std::equal(suffix.cbegin(), suffix.cend(), text.cend() - suffix.size());
    };
    const auto unit = std::find_if(units.cbegin(), units.cend(),
                                   [&](const Unit &u) { return endsWith(u.suffix); });
    if (unit == units.cend())
        return std::nullopt;
    // For example "1,024 KB" with "," gives 1024 times 1024 = 1,048,576 bytes. A product that
    // overflows qint64 gives nothing.
    const std::optional<qint64> number =
        GroupedNumberValue(text.chopped(unit->suffix.size()), separator);
    qint64 bytes = 0;
    if (!number || qMulOverflow(*number, unit->bytes, &bytes))
        return std::nullopt;
    return bytes;
}

QString DurationText(qint64 milliseconds, int mode)
{
    struct DurationMode
    {
        QStringView zero;
        qint64 unit;
        QStringView suffix;
    };
    static constexpr std::array<DurationMode, 5> modes{{
        {u"0 millisecond", 0, {}},
        {u"0 millisecond", 1, u" millisecond(s)"},
        {u"0 second", kMsPerSecond, u" second(s)"},
        {u"0 minute", kMsPerMinute, u" minute(s)"},
        {u"0 hour", kMsPerHour, u" hour(s)"},
    }};
    // The mode indexes the table, so a mode outside 0 to 4 must be turned away first.
    if (mode < 0 || mode >= int(modes.size()))
        return {};
    const DurationMode &chosen = modes[size_t(mode)];
    // Only an exact zero gets the singular text. For example 30,000 ms in mode 3 divides to 0 and
    // shows "0 minute(s)".
    if (milliseconds == 0)
        return chosen.zero.toString();
    // The unit 0 of mode 0's row is never divided by, because mode 0 returns here.
    if (mode == 0)
        return AutomaticDuration(milliseconds);
    return Count(milliseconds / chosen.unit, chosen.suffix);
}

bool InsertRecentEntry(QStringList &history, const QString &text, int limit, QString *fieldText,
                       Qt::CaseSensitivity entryCase)
{
    if (text.isEmpty())
        return false;
    const auto sameText = [&text, entryCase](const QString &entry) {
        return entry.compare(text, entryCase) == 0;
    };
    // The index of the first matching entry, or the history's size when none matches.
    const qsizetype found =
        std::find_if(history.cbegin(), history.cend(), sameText) - history.cbegin();
    if (found == history.size())
        history.prepend(text);
    else
        history.move(found, 0);
    // The field text is taken before the trim below, so it survives even when the limit drops that
    // entry.
    if (fieldText)
        *fieldText = history.first();
    // One insertion adds at most one entry, so removing one is enough when the history was within
    // the limit before the call.
    if (history.size() > limit)
        history.removeLast();
    return true;
}

bool HasExecutableExtension(const QString &fileName)
{
    static const QStringList extensions{u".exe"_s, u".dll"_s, u".ocx"_s, u".cpl"_s, u".bpl"_s,
                                        u".scr"_s, u".com"_s, u".sys"_s, u".drv"_s, u".qtx"_s};
    return extensions.contains(PathHelpers::ExtractFileExt(fileName), Qt::CaseSensitive);
}

QString FileVersionText(const QString &fileName)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return {};
    const std::optional<PeVersionReader::FileVersion> version = PeVersionReader::Read(file);
    return version ? PeVersionReader::Text(*version) : QString();
}

QString FileSha256Text(const QString &fileName)
{
    QFile file(fileName);
    if (!platform::OpenRegularFileForReading(file))
        return {};
    Sha256 hash;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(chunk.data(), chunk.size());
        // A read error gives an empty text rather than the digest of the bytes read so far.
        if (count < 0)
            return {};
        if (count == 0)
            break;
        // Only the `count` bytes just read are hashed, never the untouched rest of the buffer.
        hash.AddData(QByteArrayView(chunk.constData(), count));
    }
    return QString::fromLatin1(hash.HexResult());
}

} // namespace quarrix
