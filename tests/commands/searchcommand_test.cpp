/*
 * Runs the search command end to end on a small temporary tree. The fixture writes five files: one
 * is in a subfolder and one two folders down, and b.~txt has a backup-style name. It then shapes
 * the finder with the command's own setup calls and the options record as constructed. Each test
 * builds a request of a folder, a second field that can hold a pattern such as *.*, and a search
 * string, and runs it with hooks for status steps, stop polls and streamed rows. It then checks
 * the outcome's rows, hit count, failure and status text.
 */
#include "commands/searchcommand.h"
#include "search/kelfilefind.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::TKelFileFind;
using quarrix::TOptionsRecord;
using quarrix::TSearchCommand;
using quarrix::TSearchHooks;
using quarrix::TSearchRequest;

namespace {

class SearchCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.write(u"c.txt"_s, "one hello\n");
        dir.write(u"a.txt"_s, "hello hello\n");
        dir.write(u"b.~txt"_s, "hello\n");
        dir.write(u"sub/d.txt"_s, "hello\n");
        dir.write(u"sub/deeper/e.txt"_s, "hello\n");
        // The finder gets the options here, before any test changes them; each test hands its
        // changed options to the command it constructs.
        TSearchCommand::DesignFinder(finder);
        TSearchCommand::ApplyFinderOptions(finder, options);
    }

    // Keeps the rows' order, so comparing the list checks which files were found and how they were
    // ordered.
    QStringList Captions(const std::vector<quarrix::ResultRow> &rows) const
    {
        QStringList captions;
        for (const auto &row : rows)
            captions.append(row.caption);
        return captions;
    }

    // Every cell of every row, one line per row.
    static QStringList Lines(const std::vector<quarrix::ResultRow> &rows)
    {
        // Reads columns 0 through kSubItemCount inclusive, so two rows that differ in any one cell
        // give different lines.
        QStringList lines;
        for (const auto &row : rows) {
            QStringList cells;
            for (int column = 0; column <= quarrix::ResultRow::kSubItemCount; ++column)
                cells.append(row.ColumnText(column));
            lines.append(cells.join(u'|'));
        }
        return lines;
    }

    quarrix::test::TempDir dir;
    TOptionsRecord options;
    TKelFileFind finder;
};

} // namespace

TEST_F(SearchCommandTest, ListsSortedRowsWithoutBackupsAndReportsTheStatusSteps)
{
    QStringList statuses;
    TSearchHooks hooks;
    hooks.status = [&](const QString &text) {
        statuses.append(text);
    };
    const auto outcome = TSearchCommand(finder, options).Run({dir.path(), {}, u"HELLO"_s}, hooks);
    EXPECT_EQ(Captions(outcome.rows),
              (QStringList{u"a.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s}));
    EXPECT_EQ(outcome.rows[0].subItems[quarrix::siHitsCount], u"2"_s);
    EXPECT_EQ(outcome.rows[2].subItems[quarrix::siLocation], dir.filePath(u"sub"_s));
    EXPECT_EQ(outcome.hitsCount, 5);
    EXPECT_EQ(statuses,
              (QStringList{u"Searching files"_s, u"Filtering files"_s, u"Processing files"_s}));
    EXPECT_TRUE(outcome.statusText.startsWith(u"4 file(s) found - 5 hit(s) count - "_s))
        << outcome.statusText.toStdString();
}

// With depth 1, sub/d.txt is kept and sub/deeper/e.txt is dropped. With backups allowed, b.~txt is
// listed. An empty search string gives every row a hit count of 0.
TEST_F(SearchCommandTest, DepthLimitAndBackupOptionsFilterTheFoundFiles)
{
    options.SkipBackupFiles = false;
    options.LimitSearchDepth = true;
    options.MaxSearchDepth = 1;
    options.SortSearchResults = false;
    const auto outcome = TSearchCommand(finder, options).Run({dir.path(), u"*.*"_s, {}}, {});
    EXPECT_EQ(Captions(outcome.rows),
              (QStringList{u"a.txt"_s, u"b.~txt"_s, u"c.txt"_s, u"d.txt"_s}));
    EXPECT_EQ(outcome.rows[0].subItems[quarrix::siHitsCount], u"0"_s);
    EXPECT_TRUE(outcome.statusText.startsWith(u"4 file(s) found - 0 hit(s) count - "_s));
}

// The stop hook returns true from its third call on. Only a.txt and c.txt are kept as rows, yet
// the hit count is 5, not their 3: the hits of all files are counted.
TEST_F(SearchCommandTest, StopKeepsTheRowsAddedSoFarAndCountsAllHits)
{
    options.SortSearchResults = false;
    int asked = 0;
    TSearchHooks hooks;
    hooks.stopRequested = [&] {
        return ++asked > 2;
    };
    const auto outcome = TSearchCommand(finder, options).Run({dir.path(), {}, u"hello"_s}, hooks);
    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(Captions(outcome.rows), (QStringList{u"a.txt"_s, u"c.txt"_s}));
    EXPECT_TRUE(outcome.statusText.startsWith(u"2 file(s) found - 5 hit(s) count - "_s))
        << outcome.statusText.toStdString();
}

// Rows handed on as they are found are exactly the rows of a run that lists them at the
// end, found-file filters and figures included; sorted output is never streamed.
TEST_F(SearchCommandTest, StreamedRowsAreTheRowsOfTheListedRun)
{
    // Depth 1 with backups skipped leaves a.txt, c.txt and sub/d.txt. The file hash column is on,
    // so Lines compares it too.
    options.SortSearchResults = false;
    options.LimitSearchDepth = true;
    options.MaxSearchDepth = 1;
    options.DisplayFileHash = true;
    for (const QString &searchString : {QString(), u"hello"_s}) {
        SCOPED_TRACE(searchString.toStdString());
        const TSearchRequest request{dir.path(), {}, searchString};
        const auto listed = TSearchCommand(finder, options).Run(request, {});
        std::vector<quarrix::ResultRow> streamed;
        TSearchHooks hooks;
        hooks.row = [&](const quarrix::ResultRow &row) {
            streamed.push_back(row);
            return true;
        };
        const auto outcome = TSearchCommand(finder, options).Run(request, hooks);
        EXPECT_TRUE(outcome.rowsStreamed);
        EXPECT_FALSE(listed.rowsStreamed);
        EXPECT_EQ(Lines(streamed), Lines(listed.rows));
        EXPECT_EQ(Lines(outcome.rows), Lines(listed.rows));
        EXPECT_EQ(Captions(streamed).size(), 3); // a.txt, c.txt and sub/d.txt
        EXPECT_EQ(outcome.hitsCount, listed.hitsCount);
        // Only the file and hit sections are compared; the third section holds the time, which
        // differs between the two runs.
        EXPECT_EQ(outcome.statusText.section(u" - "_s, 0, 1),
                  listed.statusText.section(u" - "_s, 0, 1));
    }
    // With sorting on, the row hook must never be called, and rowsStreamed is false.
    options.SortSearchResults = true;
    TSearchHooks sorted;
    sorted.row = [](const quarrix::ResultRow &) {
        ADD_FAILURE() << "sorted rows come at the end";
        return true;
    };
    EXPECT_FALSE(TSearchCommand(finder, options).Run({dir.path(), {}, {}}, sorted).rowsStreamed);
}

// The sink refuses the first row it is given. That row is still kept, the search ends without a
// failure, and the status counts only that row's hits.
TEST_F(SearchCommandTest, RowSinkThatSaysStopEndsTheSearch)
{
    options.SortSearchResults = false;
    TSearchHooks hooks;
    hooks.row = [](const quarrix::ResultRow &) {
        return false;
    };
    const auto outcome = TSearchCommand(finder, options).Run({dir.path(), {}, u"hello"_s}, hooks);
    ASSERT_EQ(outcome.rows.size(), 1u);
    EXPECT_TRUE(outcome.failure.isEmpty());
    EXPECT_TRUE(outcome.statusText.startsWith(
        u"1 file(s) found - %1 hit(s)"_s.arg(outcome.rows[0].subItems[quarrix::siHitsCount])))
        << outcome.statusText.toStdString();
}

// A walk that fails lists the files found until then and says it did not complete.
TEST_F(SearchCommandTest, FailedWalkIsReportedWithTheRowsFoundBefore)
{
    // The walk hook throws std::bad_alloc on reaching the subfolder, and the outcome reports this
    // as "Too many files". The names are sorted before they are compared, as the two modes need
    // not give the same order.
    finder.SetWalkTestHook([](const QString &path) {
        if (path.endsWith(u"/sub"_s))
            throw std::bad_alloc();
    });
    for (const bool sorted : {true, false}) {
        SCOPED_TRACE(sorted ? "listed at the end" : "streamed");
        options.SortSearchResults = sorted;
        TSearchHooks hooks;
        hooks.row = [](const quarrix::ResultRow &) {
            return true;
        };
        const auto outcome = TSearchCommand(finder, options).Run({dir.path(), {}, {}}, hooks);
        EXPECT_EQ(outcome.failure, u"Too many files"_s);
        QStringList names = Captions(outcome.rows);
        names.sort();
        EXPECT_EQ(names, (QStringList{u"a.txt"_s, u"c.txt"_s}));
        EXPECT_TRUE(outcome.statusText.startsWith(
            u"The search did not complete: Too many files - 2 file(s) found - 0 hit(s) count"_s))
            << outcome.statusText.toStdString();
    }
}

// StatusText takes files, hits, a time figure and unreadable files. 2500 shows as "2 second(s)"
// and 0 as "0 second". The unreadable part is added only when its count is above zero.
TEST(SearchCommandStatus, StatusTextNamesUnreadableFilesOnlyWhenThereAreSome)
{
    EXPECT_EQ(TSearchCommand::StatusText(12, 30, 2500, 0),
              u"12 file(s) found - 30 hit(s) count - 2 second(s)"_s);
    EXPECT_EQ(TSearchCommand::StatusText(0, 0, 0, 3),
              u"0 file(s) found - 0 hit(s) count - 0 second - 3 file(s) could not be read"_s);
}
