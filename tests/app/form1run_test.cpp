#include "app/form1.h"

#include "listview/resultcolumns.h"
#include "listview/widgets/kellistview.h"
#include "support/qtprinters.h"
#include "support/tempdir.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::TForm1;
using quarrix::test::TempDir;

namespace {

/// Answers Yes to every question and, while the first one is open, does what a user
/// could do meanwhile in the window.
class MeddlingPrompt : public quarrix::Prompt
{
public:
    int Ask(const QString &text, quarrix::PromptButtons, quarrix::PromptIcon) override
    {
        questions.append(text);
        if (questions.size() == 1 && meddle)
            meddle();
        return quarrix::mrYes;
    }

    std::function<void()> meddle;
    QStringList questions;
};

// A shown main window over files of known sizes, searched for "hello".
struct RunFixture : ::testing::Test
{
    RunFixture()
    {
        // Sizes whose texts sort apart as text: 0 KB, 1 KB, 1,269 KB, 107 KB, 2 KB.
        dir.write(u"e.txt"_s, "hello" + QByteArray(1269 * 1024, 'x'));
        dir.write(u"a.txt"_s, "hello");
        dir.write(u"d.txt"_s, "hello" + QByteArray(107 * 1024, 'x'));
        dir.write(u"b.txt"_s, QByteArray());
        dir.write(u"c.txt"_s, "hello" + QByteArray(2 * 1024, 'x'));
        form.SetPrompt(&prompt);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.SearchDirectoryComboBox()->setEditText(dir.path());
        form.SearchMaskComboBox()->setEditText(u"*.txt"_s);
        QSignalSpy finished(&form, &TForm1::SearchFinished);
        form.SearchToolButton()->trigger();
        EXPECT_TRUE(finished.wait(10000));
    }

    void ClickHeader(int column)
    {
        QHeaderView *header = form.KelListView1()->header();
        const QPoint middle(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    QStringList Column(int column) const
    {
        QStringList texts;
        for (const ResultRow &row : form.KelListView1()->Items().Rows())
            texts << row.ColumnText(column);
        return texts;
    }

    void CheckAll()
    {
        quarrix::ResultRowModel &rows = form.KelListView1()->Items();
        for (int row = 0; row < rows.RowCount(); ++row)
            rows.SetChecked(row, true);
        form.KelListView1Click();
    }

    TempDir dir;
    MeddlingPrompt prompt;
    TForm1 form;
};

const int kSizeColumn = quarrix::ColumnOf(quarrix::siSize);

} // namespace

TEST_F(RunFixture, AClickOnSizeOrdersTheRowsBySize)
{
    ClickHeader(kSizeColumn);
    EXPECT_EQ(Column(0), (QStringList{u"b.txt"_s, u"a.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s}));
    EXPECT_EQ(Column(kSizeColumn).at(3), u"107 KB"_s);
    ClickHeader(kSizeColumn);
    EXPECT_EQ(Column(0), (QStringList{u"e.txt"_s, u"d.txt"_s, u"c.txt"_s, u"a.txt"_s, u"b.txt"_s}));
    // The other columns keep the value comparison.
    ClickHeader(0);
    EXPECT_EQ(Column(0), (QStringList{u"a.txt"_s, u"b.txt"_s, u"c.txt"_s, u"d.txt"_s, u"e.txt"_s}));
}

TEST_F(RunFixture, AReplaceRunKeepsItsRowsAndTextsWhatTheWindowDoesMeanwhile)
{
    form.SearchStringComboBox()->setEditText(u"hello"_s);
    form.ReplaceStringComboBox()->setEditText(u"bye"_s);
    form.Options().BackupBeforeOverwritingFiles = false;
    CheckAll();
    prompt.meddle = [this] {
        ClickHeader(kSizeColumn);
        ClickHeader(kSizeColumn);
        QLineEdit *field = form.ReplaceStringComboBox()->lineEdit();
        field->selectAll();
        QTest::keyClicks(field, u"typed later"_s);
        form.SearchStringComboBox()->setEditText(u"x"_s);
    };
    form.ReplaceToolButton()->trigger();

    // Five files, each asked about once, and the four holding the text replaced with the
    // texts of the start.
    EXPECT_EQ(prompt.questions.size(), 5);
    EXPECT_EQ(QSet<QString>(prompt.questions.cbegin(), prompt.questions.cend()).size(), 5);
    EXPECT_EQ(dir.read(u"a.txt"_s), "bye");
    EXPECT_TRUE(dir.read(u"c.txt"_s).startsWith("byexx"));
    EXPECT_TRUE(dir.read(u"e.txt"_s).startsWith("byexx"));
    EXPECT_EQ(form.StatusText(), u"4 file(s) replaced"_s);
    // The list shows the order clicked for.
    EXPECT_EQ(Column(0).first(), u"e.txt"_s);
}

TEST_F(RunFixture, ADeleteRunMeetsEveryCheckedRowOnceThoughTheListIsResorted)
{
    form.Options().UseRecycleBinWhenDeletingFiles = false;
    CheckAll();
    // a.txt, first by name, is asked about first; the others move about under the run.
    form.KelListView1()->Items().SetChecked(3, false);
    prompt.meddle = [this] {
        ClickHeader(kSizeColumn);
    };
    form.DeleteToolButton()->trigger();

    EXPECT_EQ(prompt.questions.size(), 4);
    EXPECT_EQ(QSet<QString>(prompt.questions.cbegin(), prompt.questions.cend()).size(), 4);
    EXPECT_EQ(Column(0), QStringList{u"d.txt"_s});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"d.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"e.txt"_s)));
    EXPECT_EQ(form.StatusText(), u"4 file(s) deleted"_s);
}
