#include "listview/valuecompare.h"

#include <gtest/gtest.h>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

constexpr int kYear = 2026;

struct Case
{
    QString a, b;
    int expected;
};

// Checks each pair both ways round: the comparison must be antisymmetric.
void ExpectComparisons(const ValueCompare &compare, std::span<const Case> cases)
{
    for (const Case &c : cases) {
        EXPECT_EQ(compare.Compare(c.a, c.b), c.expected)
            << c.a.toStdString() << " <=> " << c.b.toStdString();
        EXPECT_EQ(compare.Compare(c.b, c.a), -c.expected)
            << c.b.toStdString() << " <=> " << c.a.toStdString();
    }
}

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

TEST(ValueCompare, DatesAndTimesInTheLocaleFormats)
{
    // Each pair orders the other way as text, so a wrong kind shows.
    const Case english[] = {
        {u"12/3/26 1:05 PM"_s, u"12/3/26 11:05 AM"_s, 1},
        {u"12/3/26 12:00 AM"_s, u"12/2/26 11:59 PM"_s, 1},
        {u"12/3/2026 1:05 PM"_s, u"12/3/26 1:05 PM"_s, 0},
        {u"1/2/99"_s, u"12/31/26"_s, -1},
        {u"12/31/2026 11:59:59 PM"_s, u"9/1/2026 1:00:00 AM"_s, 1},
        {u"12:30"_s, u"1:00 PM"_s, -1},
        {u"11:59:59 PM"_s, u"9:00 AM"_s, 1},
        {u"10:00"_s, u"9:00:01.5"_s, 1},
        // A time alone is a time of day zero, before every date.
        {u"11:00 PM"_s, u"1/1/1900"_s, -1},
    };
    ExpectComparisons(ValueCompare(kEnglish, kYear), english);
    const Case german[] = {
        {u"3.12.2026"_s, u"24.12.2026"_s, -1},
        {u"03.12.26 13:05"_s, u"03.12.26 9:05"_s, 1},
        {u"01.02.03"_s, u"31.12.02"_s, 1},
    };
    ExpectComparisons(ValueCompare(kGerman, kYear), german);
    // The C locale (a session without a language) still ignores case.
    const Case plain[] = {
        {u"apple"_s, u"Banana"_s, -1},
        {u"Zed.txt"_s, u"a2.txt"_s, 1},
        {u"abc"_s, u"ABC"_s, 0},
        {u"_x"_s, u"A"_s, -1},
    };
    ExpectComparisons(ValueCompare(QLocale::c(), kYear), plain);
}

TEST(ValueCompare, TextsThatAreNoDates)
{
    const Case cases[] = {
        // Midnight of day zero is the value 0, which counts as no date-time.
        {u"12/30/1899"_s, u"1/1/2000"_s, 1},
        // An invalid date or time, and texts beyond the length limits, are text.
        {u"13/1/26"_s, u"12/1/26"_s, 1},
        {u"1:60"_s, u"10:00"_s, -1},
        {u" 12/03/2026"_s, u"12/02/2026"_s, -1},
        {u"11:59:59.5 PM"_s, u"9:00 AM"_s, -1},
        {u"12/31/2026 11:59:59.5 PM"_s, u"9/1/2026 1:00 AM"_s, -1},
        {u"12/3/26 1:05 PM x"_s, u"2/3/26 1:05 PM"_s, -1},
    };
    ExpectComparisons(ValueCompare(kEnglish, kYear), cases);
}

TEST(ValueCompare, Numbers)
{
    const Case english[] = {
        {u"9"_s, u"10"_s, -1},
        {u"10"_s, u"100"_s, -1},
        {u"1e3"_s, u"999"_s, 1},
        {u" 12"_s, u"3"_s, 1},
        {u"-5"_s, u"+3"_s, -1},
        {u".5"_s, u"0.25"_s, 1},
        {u"5."_s, u"40"_s, -1},
        {u"2.50"_s, u"2.5"_s, 0},
        {u"1,234"_s, u"999"_s, 1},
        {u"1,234.5"_s, u"1234.25"_s, 1},
        // Not numbers: trailing blank, unit, bare exponent, hexadecimal.
        {u"12 "_s, u"3"_s, -1},
        {u"1,234 KB"_s, u"999 KB"_s, -1},
        {u"5e"_s, u"40"_s, 1},
        {u"0x9"_s, u"10"_s, -1},
    };
    ExpectComparisons(ValueCompare(kEnglish, kYear), english);
    const Case german[] = {
        {u"1.234,5"_s, u"999"_s, 1},
        {u"1,5"_s, u"1,25"_s, 1},
        {u"2.5"_s, u"10"_s, -1},
    };
    ExpectComparisons(ValueCompare(kGerman, kYear), german);
    const Case french[] = {{u"1\u202F234,5"_s, u"999"_s, 1}};
    ExpectComparisons(ValueCompare(QLocale(QLocale::French, QLocale::France), kYear), french);
}

TEST(ValueCompare, DottedFourPartNumbers)
{
    const Case english[] = {
        {u"1.2.3.4"_s, u"1.10.0.0"_s, -1},
        {u"1.2.17.0"_s, u"1.2.9.100"_s, 1},
        {u"255.0.0.1"_s, u"9.255.255.99999"_s, 1},
        // A part above 255 before a dot, the value 0 and more than 15 characters make
        // no dotted number.
        {u"10.0.19041.1"_s, u"9.0.0.0"_s, -1},
        {u"0.0.0.0"_s, u"0.0.0.00"_s, -1},
        {u"1.2.3.400000000"_s, u"1.2.3.5000000000"_s, -1},
        // An empty part leaves the comparison undecided.
        {u"1..22.33"_s, u"abc"_s, 0},
        {u"1.2.3.4"_s, u"10.20.30."_s, 0},
    };
    ExpectComparisons(ValueCompare(kEnglish, kYear), english);
    // Where "." groups thousands, such texts are numbers first: 12170 < 129100.
    const Case german[] = {{u"1.2.17.0"_s, u"1.2.9.100"_s, -1}};
    ExpectComparisons(ValueCompare(kGerman, kYear), german);
}

TEST(ValueCompare, MixedKindsAndTextIgnoreCaseByLocale)
{
    const Case english[] = {
        {u"10"_s, u"9 apples"_s, -1}, {u"12/3/26"_s, u"100"_s, 1},   {u"1.2.3.4"_s, u"12"_s, -1},
        {u"abc"_s, u"ABC"_s, 0},      {u"apple"_s, u"Banana"_s, -1}, {u""_s, u"a"_s, -1},
    };
    ExpectComparisons(ValueCompare(kEnglish, kYear), english);
    const Case german[] = {
        {u"Äpfel"_s, u"Zebra"_s, -1},
        {u"b"_s, u"ä"_s, 1},
    };
    ExpectComparisons(ValueCompare(kGerman, kYear), german);
}

TEST(ValueCompare, ValuesOfDatesAndNumbers)
{
    const ValueCompare english(kEnglish, kYear);
    EXPECT_EQ(english.DateTimeValue(u"12/31/1899"), 86400000);
    EXPECT_EQ(english.DateTimeValue(u"12/30/1899 6:00 AM"), 6 * 3600000);
    EXPECT_EQ(english.DateTimeValue(u"12/30/1899"), std::nullopt);
    EXPECT_EQ(english.DateTimeValue(u"0:00"), std::nullopt);
    // Two-digit years fall into the hundred years from 1976 on.
    EXPECT_EQ(english.DateTimeValue(u"1/1/76"), english.DateTimeValue(u"1/1/1976"));
    EXPECT_EQ(english.DateTimeValue(u"1/1/75"), english.DateTimeValue(u"1/1/2075"));
    EXPECT_EQ(english.NumberValue(u"1,234.5"), 1234.5);
    EXPECT_EQ(english.NumberValue(u"1e999"), std::nullopt);
    // A locale whose short date has month names has no date kind.
    EXPECT_EQ(ValueCompare(QLocale::c(), kYear).DateTimeValue(u"3 Dec 2026"), std::nullopt);
}

} // namespace
} // namespace quarrix
