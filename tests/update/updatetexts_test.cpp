/*
 * Tests the text helpers behind the download window. These cover file sizes in each unit with a
 * caller-given group separator, percentages, transfer, speed and clock texts, the remaining-time
 * estimate, and the progress maximum used when the length is unknown.
 */
#include "update/updatetexts.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Unit = quarrix::TKelAppUpdateFileSizeUnit;

TEST(UpdateTexts, FormatFileSizeForEveryUnit)
{
    struct Case
    {
        qint64 bytes;
        Unit unit;
        const char16_t *text;
    };
    const qint64 kib = 1024, mib = kib * kib, gib = mib * kib;
    // Auto keeps bytes up to 1024 and takes the largest unit the size exceeds. A fixed unit
    // truncates, so 1536 bytes give 1 KB and 5,000,000 give 4 882 KB. A nonzero size below one
    // unit still shows as 1, for example 10 bytes as 1 MB.
    const Case cases[] = {
        {0, Unit::Auto, u"0 B"},
        {1024, Unit::Auto, u"1 024 B"},
        {1025, Unit::Auto, u"1 KB"},
        {mib + 1, Unit::Auto, u"1 MB"},
        {3 * gib + 5, Unit::Auto, u"3 GB"},
        {0, Unit::Bytes, u"0 B"},
        {5'000'000, Unit::Bytes, u"5 000 000 B"},
        {0, Unit::KiloBytes, u"0 KB"},
        {1, Unit::KiloBytes, u"1 KB"},
        {1536, Unit::KiloBytes, u"1 KB"},
        {5'000'000, Unit::KiloBytes, u"4 882 KB"},
        {0, Unit::MegaBytes, u"0 MB"},
        {10, Unit::MegaBytes, u"1 MB"},
        {5 * mib - 1, Unit::MegaBytes, u"4 MB"},
        {0, Unit::GigaBytes, u"0 GB"},
        {gib - 1, Unit::GigaBytes, u"1 GB"},
        {2500 * gib, Unit::GigaBytes, u"2 500 GB"},
    };
    // The third argument is the group separator put between thousands.
    for (const Case &c : cases)
        EXPECT_EQ(quarrix::FormatFileSize(c.bytes, c.unit, u" "), QString::fromUtf16(c.text))
            << c.bytes << " bytes in unit " << static_cast<int>(c.unit);
}

TEST(UpdateTexts, FormatFileSizeTakesTheLocalesSeparator)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German group separator is a dot, giving "4.882 KB".
    EXPECT_EQ(quarrix::FormatFileSize(5'000'000, Unit::KiloBytes, german.groupSeparator()),
              u"4.882 KB"_s);
}

TEST(UpdateTexts, PercentRoundsHalvesToEven)
{
    EXPECT_EQ(quarrix::Percent(1, 8), 12); // 12.5
    EXPECT_EQ(quarrix::Percent(3, 8), 38); // 37.5
    EXPECT_EQ(quarrix::Percent(1, 3), 33);
    EXPECT_EQ(quarrix::Percent(2, 3), 67);
    EXPECT_EQ(quarrix::Percent(5, 5), 100);
    EXPECT_EQ(quarrix::Percent(5, 0), 0) << "no total, no division by zero";
}

TEST(UpdateTexts, TransferText)
{
    // 1,263,616 bytes is exactly 1234 KiB; 1,263,616 of 5,000,000 is 25.27%, shown as 25%.
    EXPECT_EQ(quarrix::TransferText(1'263'616, 5'000'000, Unit::KiloBytes, u" "),
              u"1 234 KB of 4 882 KB (25%)"_s);
    // A zero total gives 0%, and no separator appears because no value reaches a thousand.
    EXPECT_EQ(quarrix::TransferText(0, 0, Unit::KiloBytes, u","), u"0 KB of 0 KB (0%)"_s);
}

TEST(UpdateTexts, TimerTickTexts)
{
    // Ten seconds in, one MiB of four done.
    EXPECT_EQ(quarrix::SpeedText(1'048'576, 10, Unit::KiloBytes, u","), u"102 KB/sec"_s);
    // 1 MiB in 10 s is about 102.4 KiB/s, shown as 102. At 10 s per MiB, the 3 MiB left take 30 s.
    EXPECT_EQ(quarrix::ClockText(quarrix::RemainingSeconds(10, 1'048'576, 4'194'304)),
              u"00:00:30"_s);
    EXPECT_EQ(quarrix::ClockText(10), u"00:00:10"_s);
    // With zero elapsed seconds the speed is 0 instead of a division.
    EXPECT_EQ(quarrix::SpeedText(5000, 0, Unit::KiloBytes, u","), u"0 KB/sec"_s);
    EXPECT_EQ(quarrix::RemainingSeconds(10, 0, 4'194'304), 0);
    // Hours do not wrap at 24.
    EXPECT_EQ(quarrix::ClockText(25 * 3600 + 61), u"25:01:01"_s);
}

TEST(UpdateTexts, DownloadMaximumWithoutALengthIsFourMebibytes)
{
    // A length of -1 means none was given; zero stays zero.
    EXPECT_EQ(quarrix::DownloadMaximum(-1), 4'194'304);
    EXPECT_EQ(quarrix::DownloadMaximum(0), 0);
    EXPECT_EQ(quarrix::DownloadMaximum(123), 123);
}
