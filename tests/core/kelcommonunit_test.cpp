/*
 * Tests the kelcommonunit helpers: size and duration texts in each numbered mode, reading size
 * texts back into bytes, the recent-entry history, the executable-extension check and the SHA-256
 * and version texts of files. Each table row runs through the helper and is printed with its
 * inputs when an expectation fails. The size tests pass an explicit locale, so digit grouping does
 * not depend on the machine.
 */
#include "core/kelcommonunit.h"

#include "support/tempdir.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

TEST(KelCommonUnit, SizeTextInEveryMode)
{
    // The US English locale makes the expected group separator a comma.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Mode 0 keeps up to 1,024 of a unit and moves up one more, so 1024 is 1,024 B and 1025 is 1
    // KB. Mode 1 gives plain bytes, even for the smallest qint64. Modes 2 to 4 fix KB, MB or GB,
    // show any nonzero size, negatives too, as at least 1 and otherwise cut down, so 1536 is 1 KB.
    // Mode 5 gives nothing.
    const struct
    {
        qint64 size;
        int mode;
        QString text;
    } cases[] = {
        {0, 0, u"0 B"_s},
        {1, 0, u"1 B"_s},
        {1024, 0, u"1,024 B"_s},
        {1025, 0, u"1 KB"_s},
        {1048576, 0, u"1,024 KB"_s},
        {1048577, 0, u"1 MB"_s},
        {1073741825, 0, u"1 GB"_s},
        {5000LL * 1073741824, 0, u"5,000 GB"_s},
        {-5, 0, u"-5 B"_s},
        {0, 1, u"0 B"_s},
        {1234567, 1, u"1,234,567 B"_s},
        {-1234, 1, u"-1,234 B"_s},
        {0, 2, u"0 KB"_s},
        {1, 2, u"1 KB"_s},
        {1023, 2, u"1 KB"_s},
        {1536, 2, u"1 KB"_s},
        {2048, 2, u"2 KB"_s},
        {1048576, 2, u"1,024 KB"_s},
        {-1, 2, u"1 KB"_s},
        {0, 3, u"0 MB"_s},
        {1048575, 3, u"1 MB"_s},
        {3 * 1048576 + 5, 3, u"3 MB"_s},
        {0, 4, u"0 GB"_s},
        {-7, 4, u"1 GB"_s},
        {2147483648LL, 4, u"2 GB"_s},
        {100, 5, u""_s},
        {std::numeric_limits<qint64>::min(), 1, u"-9,223,372,036,854,775,808 B"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeText(c.size, c.mode, english), c.text) << c.size << " mode " << c.mode;
}

TEST(KelCommonUnit, SizeTextUsesTheLocaleSeparatorInGroupsOfThree)
{
    // The German locale's own group separator is used.
    EXPECT_EQ(SizeText(1234567890, 1, QLocale(QLocale::German, QLocale::Germany)),
              u"1.234.567.890 B"_s);
    // Grouped by threes although the C locale's own number format has no separator and
    // Indian grouping would put one after two digits.
    EXPECT_EQ(SizeText(1234567, 1, QLocale::c()), u"1,234,567 B"_s);
    EXPECT_EQ(SizeText(1234567, 1, QLocale(QLocale::Hindi, QLocale::India)), u"1,234,567 B"_s);
}

TEST(KelCommonUnit, SizeTextBytesReadsTheTextsOfEveryModeBack)
{
    // The number is read with the given group separator and multiplied by 1024 per unit step. A
    // missing or non-numeric number, a unit in other case, a null text or a product beyond qint64,
    // as 9,000,000,000 GB is, gives no value.
    const struct
    {
        QString text;
        QString separator;
        std::optional<qint64> bytes;
    } cases[] = {
        {u"0 KB"_s, u","_s, 0},
        {u"107 KB"_s, u","_s, 107 * 1024},
        {u"1,269 KB"_s, u","_s, 1269 * 1024},
        {u"1.269 KB"_s, u"."_s, 1269 * 1024},
        {u"1,234,567 B"_s, u","_s, 1234567},
        {u"-1,234 B"_s, u","_s, -1234},
        {u"3 MB"_s, u","_s, 3 * 1048576},
        {u"5,000 GB"_s, u","_s, 5000LL * 1073741824},
        {u"9,000,000,000 GB"_s, u","_s, std::nullopt},
        {u"12 KB"_s, u"\u00A0"_s, 12 * 1024},
        {u"KB"_s, u","_s, std::nullopt},
        {u"many KB"_s, u","_s, std::nullopt},
        {u"12 kB"_s, u","_s, std::nullopt},
        {QString(), u","_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SizeTextBytes(c.text, c.separator), c.bytes) << c.text.toStdString();
}

TEST(KelCommonUnit, DurationTextInEveryMode)
{
    // Mode 0 moves up a unit once 1000, 60000 or 3600000 ms is passed and cuts down; beyond 24
    // hours it gives a notice. Only exactly zero takes the bare singular, so 400 ms in seconds is
    // 0 second(s). Modes 2 to 4 fix the unit and cut down; modes outside 0 to 4 give nothing.
    const struct
    {
        qint64 ms;
        int mode;
        QString text;
    } cases[] = {
        {0, 0, u"0 millisecond"_s},
        {1000, 0, u"1000 millisecond(s)"_s},
        {1001, 0, u"1 second(s)"_s},
        {60001, 0, u"1 minute(s)"_s},
        {3600001, 0, u"1 hour(s)"_s},
        {86400000, 0, u"24 hour(s)"_s},
        {86400001, 0, u"Too many milliseconds to display."_s},
        {-5, 0, u"-5 millisecond(s)"_s},
        {0, 1, u"0 millisecond"_s},
        {90061001, 1, u"90061001 millisecond(s)"_s},
        {0, 2, u"0 second"_s},
        {400, 2, u"0 second(s)"_s},
        {2999, 2, u"2 second(s)"_s},
        {0, 3, u"0 minute"_s},
        {119999, 3, u"1 minute(s)"_s},
        {0, 4, u"0 hour"_s},
        {7200000, 4, u"2 hour(s)"_s},
        {5, -1, u""_s},
        {5, 5, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationText(c.ms, c.mode), c.text) << c.ms << " mode " << c.mode;
}

TEST(KelCommonUnit, InsertRecentEntry)
{
    // An entry found regardless of case moves to the front in its stored spelling, and a new text
    // goes first; then one entry is dropped from the end if the list exceeds the limit. An empty
    // text changes nothing. The field gets the text that ended up first.
    const struct
    {
        QStringList history;
        QString text;
        int limit;
        bool inserted;
        QStringList after;
        QString fieldText;
    } cases[] = {
        {{u"a"_s, u"b"_s}, u""_s, 5, false, {u"a"_s, u"b"_s}, u""_s},
        {{u"a"_s, u"b"_s}, u"c"_s, 5, true, {u"c"_s, u"a"_s, u"b"_s}, u"c"_s},
        // Found without regard to case: moved up with its own spelling, which the field takes.
        {{u"x"_s, u"Hello"_s, u"y"_s},
         u"hello"_s,
         5,
         true,
         {u"Hello"_s, u"x"_s, u"y"_s},
         u"Hello"_s},
        {{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s},
         u"6"_s,
         5,
         true,
         {u"6"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s},
         u"6"_s},
        // A history already beyond the limit loses one entry per insertion only.
        {{u"1"_s, u"2"_s, u"3"_s, u"4"_s},
         u"5"_s,
         2,
         true,
         {u"5"_s, u"1"_s, u"2"_s, u"3"_s},
         u"5"_s},
        {{u"1"_s, u"2"_s}, u"2"_s, 2, true, {u"2"_s, u"1"_s}, u"2"_s},
        // Limit 0 keeps no history, yet the field still shows the text.
        {{}, u"a"_s, 0, true, {}, u"a"_s},
    };
    for (const auto &c : cases) {
        QStringList history = c.history;
        QString fieldText;
        EXPECT_EQ(InsertRecentEntry(history, c.text, c.limit, &fieldText), c.inserted)
            << c.text.toStdString();
        EXPECT_EQ(history, c.after) << c.text.toStdString();
        EXPECT_EQ(fieldText, c.fieldText) << c.text.toStdString();
    }
}

// Folder names that differ only in case are different entries where case counts.
TEST(KelCommonUnit, InsertRecentEntryKeepsEntriesOfOtherCaseWhereCaseCounts)
{
    QStringList history{u"/x/data"_s, u"/y"_s};
    QString fieldText;
    // Where case counts, the differently-cased path is new, so it goes first and the old one
    // stays.
    EXPECT_TRUE(InsertRecentEntry(history, u"/x/Data"_s, 5, &fieldText, Qt::CaseSensitive));
    EXPECT_EQ(history, (QStringList{u"/x/Data"_s, u"/x/data"_s, u"/y"_s}));
    EXPECT_EQ(fieldText, u"/x/Data"_s);
}

TEST(KelCommonUnit, ExecutableExtensionsAreCaseSensitive)
{
    // Only the final extension counts, in the lower case listed; an extension on a folder or
    // followed by ~ does not match.
    for (const QString &name : {u"/d/app.exe"_s, u"/d/x.dll"_s, u"/d/x.ocx"_s, u"/d/x.cpl"_s,
                                u"/d/x.bpl"_s, u"/d/x.scr"_s, u"/d/x.com"_s, u"/d/x.sys"_s,
                                u"/d/x.drv"_s, u"/d/x.qtx"_s, u"/d/a.b.exe"_s})
        EXPECT_TRUE(HasExecutableExtension(name)) << name.toStdString();
    for (const QString &name : {u"/d/APP.EXE"_s, u"/d/app.Exe"_s, u"/d/app.exe.txt"_s, u"/d/exe"_s,
                                u"/d.exe/readme"_s, u"/d/app.exe~"_s, u""_s})
        EXPECT_FALSE(HasExecutableExtension(name)) << name.toStdString();
}

TEST(KelCommonUnit, Sha256OfFilesOnly)
{
    const test::TempDir dir;
    // Large content is checked against QCryptographicHash over the whole array.
    const QByteArray content = QByteArray(200000, 'q') + "end";
    // An empty file gives the well-known SHA-256 digest of zero bytes.
    EXPECT_EQ(FileSha256Text(dir.write(u"empty.txt"_s, {})),
              u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    EXPECT_EQ(
        FileSha256Text(dir.write(u"big.bin"_s, content)),
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    // Folders and missing paths give an empty text rather than a hash.
    EXPECT_EQ(FileSha256Text(dir.mkdir(u"folder"_s)), u""_s);
    EXPECT_EQ(FileSha256Text(dir.filePath(u"missing"_s)), u""_s);
    // A FIFO without a writer would block a plain open: it must be refused at once.
    const QString fifo = dir.filePath(u"pipe.exe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(FileSha256Text(fifo), u""_s);
    // FileVersionText must refuse the FIFO the same way.
    EXPECT_EQ(FileVersionText(fifo), u""_s);
}

} // namespace
} // namespace quarrix
