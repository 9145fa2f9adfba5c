/*
 * Drives a shown TKelListView through its sorting and finding. It sorts by column value with a
 * sort arrow, flips the direction on repeated header clicks, and lets user handlers for column
 * clicks, custom sorts and custom finds take over. Find text, find-next and the find dialog report
 * through a Prompt. The fixture installs a Prompt that records every message instead of showing a
 * box, so tests can assert on the exact text.
 */
#include "listview/widgets/kellistview.h"

#include "listview/resultcolumns.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::TKelListView;

namespace {

// Fills the details, location and hit-count sub-items. The tests read hits from column 5 and
// details from column 1.
ResultRow Row(const QString &name, const QString &hits, const QString &details = {})
{
    ResultRow row;
    row.caption = name;
    row.subItems[quarrix::siDetails] = details;
    row.subItems[quarrix::siLocation] = u"/data"_s;
    row.subItems[quarrix::siHitsCount] = hits;
    return row;
}

// Records each message as "caption: text" and answers OK.
class MessageRecorder : public quarrix::Prompt
{
public:
    // Keeps a reference to the caller's list, which must outlive the recorder.
    explicit MessageRecorder(QStringList &messages) : m_messages(messages) {}

    int Ask(const QString &text, quarrix::PromptButtons buttons, quarrix::PromptIcon icon) override
    {
        return AskWithCaption({}, text, buttons, icon);
    }
    int AskWithCaption(const QString &caption, const QString &text, quarrix::PromptButtons,
                       quarrix::PromptIcon) override
    {
        // Every prompt is answered with mrOk, so no find path ever waits on a user.
        m_messages << caption + u": "_s + text;
        return quarrix::mrOk;
    }

private:
    QStringList &m_messages;
};

// A shown list with the seven columns of the main window; find messages are recorded.
struct ListFixture : ::testing::Test
{
    ListFixture()
    {
        for (const quarrix::ResultColumn &column : quarrix::kResultColumns)
            list.AddColumn(column.caption.toString(), 90);
        // The recorder is declared before the list, so the list is destroyed first and never keeps
        // a dangling prompt.
        list.SetPrompt(&recorder);
        list.resize(700, 300);
        // The list must be sized and shown so header sections have real positions for ClickHeader
        // to hit.
        list.show();
    }

    // Reads the model's rows in their current order, so the result shows what the last sort did.
    QStringList Column(int column) const
    {
        QStringList texts;
        for (const ResultRow &row : list.Items().Rows())
            texts << row.ColumnText(column);
        return texts;
    }

    void ClickHeader(int column)
    {
        QHeaderView *header = list.header();
        // Aims at the middle of the section: its viewport offset plus half its width, at half the
        // header height.
        const QPoint centre(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }

    QStringList messages;
    MessageRecorder recorder{messages};
    TKelListView list;
};

} // namespace

TEST_F(ListFixture, SortsByValueAndRecordsTheState)
{
    list.Items().SetRows({Row(u"b"_s, u"100"_s, u"1.10.0.0"_s), Row(u"c"_s, u"9"_s, u"1.2.3.4"_s),
                          Row(u"a"_s, u"10"_s, u"10.0.19041.1"_s)});
    // Before any sort the index is -1 and the direction counts as ascending.
    EXPECT_EQ(list.LastSortIndex(), -1);
    EXPECT_TRUE(list.LastSortAscending());

    list.Sort(5, true);
    // Hits are compared as numbers, so 9 < 10 < 100, not the text order 10, 100, 9.
    EXPECT_EQ(Column(5), (QStringList{u"9"_s, u"10"_s, u"100"_s}));
    EXPECT_EQ(list.LastSortIndex(), 5);
    // SortArrowOf gives 1 for ascending, -1 for descending and 0 for an unsorted column.
    EXPECT_EQ(list.SortArrowOf(5), 1);

    list.Sort(1, true);
    EXPECT_EQ(Column(1), (QStringList{u"1.2.3.4"_s, u"1.10.0.0"_s, u"10.0.19041.1"_s}));
    EXPECT_EQ(list.SortArrowOf(5), 0);
    EXPECT_EQ(list.SortArrowOf(1), 1);

    list.Sort(0, false);
    EXPECT_EQ(Column(0), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(list.SortArrowOf(0), -1);
    // Only the sorted column gets an arrow icon in its header; the previous column loses its icon.
    EXPECT_FALSE(list.model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_TRUE(list.model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isNull());

    // Rows added later stay where they were put until SortAsIs sorts again.
    list.Items().AppendRow(Row(u"d"_s, u"1"_s));
    // An appended row is not placed by the last sort. SortAsIs repeats column 0 descending and
    // moves "d" to the front.
    EXPECT_EQ(Column(0).back(), u"d"_s);
    list.SortAsIs();
    EXPECT_EQ(Column(0), (QStringList{u"d"_s, u"c"_s, u"b"_s, u"a"_s}));
}

TEST(KelListView, SortWithoutColumnsChangesNothing)
{
    // With no columns added, sorting leaves the recorded state at its defaults.
    TKelListView list;
    list.Sort(0, false);
    list.SortAsIs();
    EXPECT_EQ(list.LastSortIndex(), -1);
    EXPECT_TRUE(list.LastSortAscending());
}

TEST_F(ListFixture, HeaderClicksSortAndFlipTheArrow)
{
    list.Items().SetRows({Row(u"b"_s, u"2"_s), Row(u"a"_s, u"3"_s), Row(u"c"_s, u"1"_s)});
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(list.SortArrowOf(0), 1);
    // A second click on the same column flips the direction to descending.
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    EXPECT_EQ(list.SortArrowOf(0), -1);
    EXPECT_FALSE(list.LastSortAscending());
    // A click on another column starts ascending and clears the old column's arrow.
    ClickHeader(5);
    EXPECT_EQ(Column(5), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(list.SortArrowOf(5), 1);
    EXPECT_EQ(list.SortArrowOf(0), 0);

    // A column-click handler of the list's user replaces the sorting.
    QList<int> clicked;
    // Once set, the handler gets the clicked column and no sort runs, so LastSortIndex stays 5.
    list.SetOnColumnClick([&](TKelListView *, int column) { clicked << column; });
    ClickHeader(2);
    EXPECT_EQ(clicked, QList<int>{2});
    EXPECT_EQ(list.LastSortIndex(), 5);
}

TEST_F(ListFixture, CustomSortDecidesWhereItHandlesAndFallsBackElsewhere)
{
    list.Items().SetRows({Row(u"x10"_s, u"2"_s), Row(u"x9"_s, u"10"_s), Row(u"x100"_s, u"9"_s)});
    // The handler sets handled only for column 0; other columns fall back to the list's own value
    // comparison.
    list.SetOnCustomSort([](TKelListView *, int column, const QString &a, const QString &b,
                            int &res, bool &handled) {
        if (column != 0)
            return;
        // Drops the leading "x" and pads to four digits, so "0009" < "0010" < "0100" gives x9,
        // x10, x100.
        res = QString::compare(a.mid(1).rightJustified(4, u'0'), b.mid(1).rightJustified(4, u'0'));
        handled = true;
    });
    list.Sort(0, true);
    EXPECT_EQ(Column(0), (QStringList{u"x9"_s, u"x10"_s, u"x100"_s}));
    // Descending reverses the handler's result as well.
    list.Sort(0, false);
    EXPECT_EQ(Column(0), (QStringList{u"x100"_s, u"x10"_s, u"x9"_s}));
    // Column 5 is not handled, so hits sort numerically: 2, 9, 10.
    list.Sort(5, true);
    EXPECT_EQ(Column(5), (QStringList{u"2"_s, u"9"_s, u"10"_s}));
}

TEST_F(ListFixture, FindSelectsTheNextMatchingRowAndReportsTheEnd)
{
    list.Items().SetRows({Row(u"readme.txt"_s, u"0"_s), Row(u"CAFÉ.txt"_s, u"0"_s),
                          Row(u"notes"_s, u"0"_s, u"café"_s), Row(u"other"_s, u"0"_s)});
    QSignalSpy clicks(&list, &TKelListView::Click);

    // "Cafe" matches "CAFÉ.txt" ignoring case and accent, and selecting it emits one Click.
    list.FindText(u"Cafe"_s);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(list.currentIndex().row(), 1);
    EXPECT_EQ(clicks.size(), 1);
    // The next match is found in row 2's details sub-item, not its caption.
    list.FindNext();
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
    // Nothing lies past row 2, so the selection stays and the end is reported through the
    // recorder.
    list.FindNext();
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(messages, QStringList{u"Search Results: No more instances of \"Cafe\" found."_s});
    // No wrap to the first row until the start moves back.
    list.FindNext();
    EXPECT_EQ(messages.size(), 2);
    list.clearSelection();
    // With the selection cleared and the search refreshed, the search starts again from the top
    // and finds row 1.
    list.FindRefresh();
    list.FindNext();
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});

    messages.clear();
    // With case sensitivity on, neither row matches "Cafe". A not-found message is recorded and
    // the selection stays on row 1.
    list.SetFindOptions(quarrix::foCaseSensitive);
    list.FindText(u"Cafe"_s);
    EXPECT_EQ(messages, QStringList{u"Search Results: Search string \"Cafe\" not found."_s});
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
}

TEST_F(ListFixture, CustomFindDecidesWhereItHandles)
{
    list.Items().SetRows(
        {Row(u"alpha"_s, u"0"_s), Row(u"beta"_s, u"7"_s), Row(u"alphabet"_s, u"0"_s)});
    // Only "alpha" is decided by the handler, as no match; other rows use the normal
    // case-insensitive match, so "alphabet" (row 2) is selected.
    list.SetOnCustomFind(
        [](TKelListView *, const ResultRow &item, const QString &, bool &res, bool &handled) {
            if (item.caption == u"alpha"_s) {
                res = false;
                handled = true;
            }
        });
    list.FindText(u"ALPHA"_s);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
}

TEST_F(ListFixture, FindDialogRunsTheSearchFromTheFirstRow)
{
    list.Items().SetRows({Row(u"one"_s, u"0"_s), Row(u"two"_s, u"0"_s), Row(u"three"_s, u"0"_s)});
    // Row 2 is selected first. "two" at row 1 is still found, so the dialog's search starts at the
    // first row, not after the selection.
    list.selectionModel()->select(list.model()->index(2, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.Find();
    quarrix::TKelFindDialog *dialog = list.FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->FindText().isEmpty());
    // Find Next stays disabled until the text box holds some text.
    EXPECT_FALSE(dialog->FindNextButton()->isEnabled());
    QTest::keyClicks(dialog->TextEdit(), u"w"_s);
    EXPECT_EQ(dialog->FindText(), u"w"_s);
    QTest::mouseClick(dialog->FindNextButton(), Qt::LeftButton);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
    // A successful find hides the dialog and records no message.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());
}
