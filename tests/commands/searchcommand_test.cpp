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
        TSearchCommand::DesignFinder(finder);
        TSearchCommand::ApplyFinderOptions(finder, options);
    }

    QStringList Captions(const std::vector<quarrix::ResultRow> &rows) const
    {
        QStringList captions;
        for (const auto &row : rows)
            captions.append(row.caption);
        return captions;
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

TEST(SearchCommandStatus, StatusTextNamesUnreadableFilesOnlyWhenThereAreSome)
{
    EXPECT_EQ(TSearchCommand::StatusText(12, 30, 2500, 0),
              u"12 file(s) found - 30 hit(s) count - 2 second(s)"_s);
    EXPECT_EQ(TSearchCommand::StatusText(0, 0, 0, 3),
              u"0 file(s) found - 0 hit(s) count - 0 second - 3 file(s) could not be read"_s);
}
