/*
 * Tests how the main window handles dropped files and shortcuts, Ctrl+Delete in text fields, the
 * progress bar's busy state, tab order and the window icon. The MainWindowTest fixture builds a
 * two-file temporary tree and installs a scripted prompt, so questions are recorded instead of
 * shown. It then waits until the window is active, because the focus and key tests depend on that.
 * Drop sends the drag-enter and drop events straight to the form, and Search triggers the search
 * command and waits for SearchFinished.
 */
#include "app/form1.h"

#include "listview/widgets/kellistview.h"
#include "shell/kelshelllink.h"
#include "shell/widgets/kelfiledrag.h"
#include "support/qtprinters.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

// The shown, active main window over a small tree, with a scripted prompt.
struct MainWindowTest : ::testing::Test
{
    MainWindowTest()
    {
        dir.write(u"a.txt"_s, "hello");
        dir.write(u"sub/b.txt"_s, "hello");
        form.SetPrompt(&prompt);
        form.show();
        form.activateWindow();
        // Being exposed is not enough: the keyboard tests need the window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Drags the URLs onto the window and drops them; returns whether the drop was taken.
    bool Drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint point(40, 200);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        // A refused enter stops here, as a real drag would never reach the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &drop);
        return drop.isAccepted();
    }

    void Search()
    {
        QSignalSpy finished(&form, &TForm1::SearchFinished);
        form.SearchToolButton()->trigger();
        // An ASSERT inside this helper leaves only the helper, not the calling test.
        ASSERT_TRUE(finished.wait(10000));
    }

    TempDir dir;
    ScriptedPrompt prompt;
    TForm1 form;
};

TEST_F(MainWindowTest, DropOfOneFolderOrAShortcutToOneFillsTheDirectoryField)
{
    const QString folder = dir.mkdir(u"dropped folder"_s);
    const QString other = dir.mkdir(u"other"_s);
    TKelShellLink link;
    link.SetFileName(dir.filePath(u"to folder.lnk"_s));
    link.SetTarget(folder);
    link.Write();
    TKelShellLink fileLink;
    fileLink.SetFileName(dir.filePath(u"to file.LNK"_s));
    fileLink.SetTarget(dir.filePath(u"a.txt"_s));
    fileLink.Write();
    struct Case
    {
        const char *name;
        QStringList paths;
        QString field; // empty: the field keeps its text
    };
    // Only a drop of exactly one folder fills the field, whether the folder is dropped directly or
    // through a shortcut. Every drop is still accepted and counted.
    const Case cases[] = {
        {"one folder", {folder}, folder},
        {"two folders", {folder, other}, {}},
        {"a file", {dir.filePath(u"a.txt"_s)}, {}},
        {"a shortcut to a folder", {link.FileName()}, folder},
        {"a shortcut to a file", {fileLink.FileName()}, {}},
    };
    QComboBox *field = form.SearchDirectoryComboBox();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the field to a known text before each case shows whether that drop changed it.
        field->setEditText(u"unchanged"_s);
        QList<QUrl> urls;
        for (const QString &path : c.paths)
            urls << QUrl::fromLocalFile(path);
        ASSERT_TRUE(Drop(urls));
        EXPECT_EQ(form.KelFileDrag1()->FileCount(), c.paths.size());
        EXPECT_EQ(field->currentText(), c.field.isEmpty() ? u"unchanged"_s : c.field);
        // A drop must never start a search or any other processing.
        EXPECT_FALSE(form.Processing());
    }
    // The shortcut stands for its target in the drop's list too.
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(link.FileName())}));
    EXPECT_EQ(form.KelFileDrag1()->Files(), QStringList{folder});
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(MainWindowTest, UnreadableDroppedShortcutIsShownAndOtherDragsAreRefused)
{
    // The file has a shortcut's name but not a shortcut's contents. The drop is still taken, but
    // the prompt reports the path and a read error, and the field keeps its text.
    const QString broken = dir.write(u"broken.lnk"_s, "not a shortcut");
    form.SearchDirectoryComboBox()->setEditText(u"unchanged"_s);
    ASSERT_TRUE(Drop({QUrl::fromLocalFile(broken)}));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0], broken + u"\nRead error."_s);
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), u"unchanged"_s);

    // Any non-local URL refuses the whole drop, even one that also holds a local folder. While the
    // drag helper is disabled, local drops are refused as well.
    EXPECT_FALSE(Drop({QUrl(u"https://example.org/folder"_s)}));
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(dir.path()), QUrl(u"https://example.org/"_s)}));
    form.KelFileDrag1()->SetEnabled(false);
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(dir.path())}));
    form.KelFileDrag1()->SetEnabled(true);
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(dir.path())}));
}

// Ctrl+Del deletes the next word in a text field and never the checked files; the
// command's other keys and the list still reach the commands.
TEST_F(MainWindowTest, CtrlDeleteInATextFieldEditsTheFieldInsteadOfDeleting)
{
    form.SearchDirectoryComboBox()->setEditText(dir.path());
    Search();
    ASSERT_EQ(form.KelListView1()->Items().RowCount(), 2);
    // Checking a found file and running the list's click handler enables Delete, so a stray
    // Ctrl+Del would have something to delete.
    form.KelListView1()->Items().SetChecked(0, true);
    form.KelListView1Click();
    ASSERT_TRUE(form.DeleteToolButton()->isEnabled());

    for (QComboBox *field : {form.SearchStringComboBox(), form.ReplaceStringComboBox(),
                             form.SearchMaskComboBox(), form.SearchDirectoryComboBox()}) {
        const QString before = field->currentText();
        field->setEditText(u"first second"_s);
        field->setFocus();
        // A focus request on a shown window may take effect later, so the test polls.
        ASSERT_TRUE(test::WaitFor([field] { return field->hasFocus(); }));
        // With the cursor at the start, Ctrl+Del removes the first word and its space, leaving
        // second.
        field->lineEdit()->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(field->currentText(), u"second"_s);
        // The earlier text is put back so the later Ctrl+F search still walks the same folder.
        field->setEditText(before);
    }
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"a.txt"_s)));

    // From the list the key deletes, after the question.
    prompt = ScriptedPrompt({mrNo});
    form.KelListView1()->setFocus();
    QTest::keyClick(form.KelListView1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompt.questions.size(), 1);

    // Ctrl+F is no editing key of a field: from there it still searches.
    QSignalSpy finished(&form, &TForm1::SearchFinished);
    form.SearchStringComboBox()->setFocus();
    QTest::keyClick(form.SearchStringComboBox(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(finished.wait(10000));
}

TEST_F(MainWindowTest, ProgressBarLeavesTheBusyStateWhenTheWalkEnds)
{
    // Nothing found.
    form.SearchDirectoryComboBox()->setEditText(dir.path());
    form.SearchMaskComboBox()->setEditText(u"*.none"_s);
    Search();
    EXPECT_EQ(form.KelListView1()->Items().RowCount(), 0);
    // A maximum of zero is QProgressBar's busy state, so a positive maximum shows that the bar
    // left it.
    EXPECT_GT(form.ProgressBar1()->maximum(), 0);

    // Stopped during the walk.
    for (int i = 0; i < 300; ++i)
        dir.write(u"many/f%1.txt"_s.arg(i), "x");
    form.SearchMaskComboBox()->setEditText(u"*.*"_s);
    // The click on the list during the walk is expected to be asked about, and the scripted Yes is
    // the answer that stops it.
    prompt = ScriptedPrompt({mrYes});
    QSignalSpy finished(&form, &TForm1::SearchFinished);
    form.SearchToolButton()->trigger();
    // Straight after the trigger, the bar must be in its busy state.
    EXPECT_EQ(form.ProgressBar1()->maximum(), 0);
    QTest::mouseClick(form.KelListView1()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_GT(form.ProgressBar1()->maximum(), 0);
}

TEST_F(MainWindowTest, BrowseButtonFollowsTheDirectoryFieldInTabOrder)
{
    form.SearchDirectoryComboBox()->setFocus();
    ASSERT_TRUE(test::WaitFor([this] { return form.SearchDirectoryComboBox()->hasFocus(); }));
    // The key goes to whichever widget has focus now, since focus moves with each Tab.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.SearchDirectorySpeedButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form.SearchMaskComboBox());
}

TEST_F(MainWindowTest, WindowHasTheProgramsIcon)
{
    // A non-null 32×32 pixmap shows that an icon is set for the window.
    EXPECT_FALSE(form.windowIcon().pixmap(32, 32).isNull());
}

} // namespace
} // namespace quarrix
