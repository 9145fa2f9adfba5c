/*
 * Checks that ListViewCsv::WriteListViewCsv writes one comma-separated line per row, with every
 * field in double quotes and every line ending in CRLF. The fourth argument decides whether a
 * header line of captions comes first. The tests also cover rows sorted by caption ignoring case,
 * doubled inner quotes, backing up an existing file to the "~" name, and reporting failure through
 * the optional error string. The overload without captions takes its header from kResultColumns.
 */
#include "commands/listviewcsv.h"
#include "listview/resultcolumns.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

// Only sub-item 0 gets a value; the rest stay empty and are still written as "" fields.
ResultRow Row(const QString &caption, const QString &firstSubItem)
{
    ResultRow row;
    row.caption = caption;
    row.subItems[0] = firstSubItem;
    return row;
}

} // namespace

TEST(ListViewCsv, TwoColumnExample)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"list.csv"_s);
    // The rows are given as b.txt then A.txt; the file lists A.txt first because lines are sorted
    // by caption.
    ASSERT_TRUE(
        ListViewCsv::WriteListViewCsv({Row(u"b.txt"_s, u"1 KB"_s), Row(u"A.txt"_s, u"2 KB"_s)},
                                      {u"Name"_s, u"Size"_s}, path, true));
    // Two captions give two fields per line: the caption and sub-item 0.
    EXPECT_EQ(dir.read(u"list.csv"_s),
              QByteArray("\"Name\",\"Size\"\r\n\"A.txt\",\"2 KB\"\r\n\"b.txt\",\"1 KB\"\r\n"));
}

TEST(ListViewCsv, AllSevenColumnsQuotesAndBytes)
{
    test::TempDir dir;
    ResultRow row;
    // The caption holds quotes and a comma; in the file each quote is doubled and the comma stays
    // inside the quoted field.
    row.caption = u"say \"hi\", caf\u00e9 \xDCFF.txt"_s;
    // Each sub-item holds its own index, so the output shows the order in which the columns are
    // written.
    for (int i = 0; i < ResultRow::kSubItemCount; ++i)
        row.subItems[std::size_t(i)] = QString::number(i);
    // Seven captions give seven fields per line: the caption, then sub-items 0 to 5.
    const QStringList captions = {u"Name"_s,     u"Details"_s,    u"Size"_s, u"Date Modified"_s,
                                  u"Location"_s, u"Hits Count"_s, u"Hash"_s};
    const QString path = dir.filePath(u"all.csv"_s);
    // false: no header line, so the file holds only the one row.
    ASSERT_TRUE(ListViewCsv::WriteListViewCsv({row}, captions, path, false));
    // A byte that was not valid UTF-8 in the file name is written back as that byte.
    EXPECT_EQ(
        dir.read(u"all.csv"_s),
        QByteArray(
            "\"say \"\"hi\"\", caf\xc3\xa9 \xff.txt\",\"0\",\"1\",\"2\",\"3\",\"4\",\"5\"\r\n"));
}

TEST(ListViewCsv, EmptyListAndBackupOfAnExistingFile)
{
    test::TempDir dir;
    const QString path = dir.write(u"results.csv"_s, "old export\r\n");
    // A backup from an earlier export already exists and must be replaced.
    dir.write(u"results.~csv"_s, "older backup\r\n");
    ASSERT_TRUE(ListViewCsv::WriteListViewCsv({}, {u"Name"_s, u"Size"_s}, path, true));
    // An empty row list still gets its header line.
    EXPECT_EQ(dir.read(u"results.csv"_s), QByteArray("\"Name\",\"Size\"\r\n"));
    // The previous export is now the backup, and the older backup is gone.
    EXPECT_EQ(dir.read(u"results.~csv"_s), QByteArray("old export\r\n"));
}

TEST(ListViewCsv, LinesSortByLocaleIgnoringCase)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"sorted.csv"_s);
    ASSERT_TRUE(ListViewCsv::WriteListViewCsv(
        {Row(u"c"_s, u""_s), Row(u"B"_s, u""_s), Row(u"a"_s, u""_s), Row(u"D"_s, u""_s)},
        {u"Name"_s}, path, false));
    // A case-sensitive byte order would give B, D, a, c.
    EXPECT_EQ(dir.read(u"sorted.csv"_s), QByteArray("\"a\"\r\n\"B\"\r\n\"c\"\r\n\"D\"\r\n"));
}

TEST(ListViewCsv, UnwritableTargetIsReported)
{
    test::TempDir dir;
    QString error;
    // The folder "no" does not exist, so the file cannot be created; the call returns false and
    // fills the error text.
    EXPECT_FALSE(ListViewCsv::WriteListViewCsv({}, {u"Name"_s}, dir.filePath(u"no/such/x.csv"_s),
                                               true, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The result list's own export writes the captions of the column table as its header.
TEST(ListViewCsv, ResultListExportTakesItsHeaderFromTheColumnTable)
{
    test::TempDir dir;
    const QString path = dir.filePath(u"list.csv"_s);
    ASSERT_TRUE(ListViewCsv::WriteListViewCsv({Row(u"a.txt"_s, u"1 KB"_s)}, path, true));
    QStringList header;
    for (const ResultColumn &column : kResultColumns)
        header << u'"' + column.caption.toString() + u'"';
    // Splitting on '\n' gives three pieces: the header, the row, and the empty piece after the
    // final CRLF.
    const QList<QByteArray> lines = dir.read(u"list.csv"_s).split('\n');
    ASSERT_EQ(lines.size(), 3);
    // Each piece keeps its '\r', because only '\n' was split on.
    EXPECT_EQ(lines[0], header.join(u',').toUtf8() + '\r');
    // Each column of the table gets a field, and the empty sub-items are written as "".
    EXPECT_EQ(lines[1], QByteArray("\"a.txt\",\"1 KB\",\"\",\"\",\"\",\"\",\"\"\r"));
}
