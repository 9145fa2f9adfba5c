/*
 * Drives the main window through a search of a three-file temporary tree, then checks the two
 * review windows that follow a search: the replace preview and the list of files not searched.
 * Each test builds a ReviewFixture. Its constructor writes the tree and shows the form with a
 * scripted prompt. Search then types the folder, search and replace texts and waits for
 * SearchFinished. Tool finds an action by its visible text. The tests then look up the window that
 * action opened with findChild on the form, so that window has to be a descendant of the form to
 * be found.
 */
#include "app/form1.h"
#include "app/replacepreviewwindow.h"
#include "app/skippedfileswindow.h"

#include "listview/widgets/kellistview.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ReplacePreviewWindow;
using quarrix::SkippedFilesWindow;
using quarrix::TForm1;
using quarrix::test::TempDir;

namespace {

// The main window over a small tree, searched for "cat".
struct ReviewFixture : ::testing::Test
{
    ReviewFixture()
    {
        // a.txt uses LF endings and b.txt uses CR LF, so the preview and the replace handle both
        // kinds of line end.
        dir.write(u"a.txt"_s, "one\na cat\ntwo\n");
        dir.write(u"b.txt"_s, "cat\r\nno\r\n");
        // The explicit length 7 keeps the embedded NUL, which a C string would stop at; that NUL
        // makes c.bin the binary file the tests expect to be skipped.
        dir.write(u"c.bin"_s, QByteArray("cat\0cat", 7));
        // The prompt is set before the window is shown and before any search, so any question the
        // form asks goes to the script.
        form.SetPrompt(&prompt);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void Search()
    {
        for (auto [field, text] : {std::pair{form.SearchDirectoryComboBox(), dir.path()},
                                   {form.SearchStringComboBox(), u"cat"_s},
                                   {form.ReplaceStringComboBox(), u"dog"_s}}) {
            // keyClicks types at the cursor and does not replace what is there, so each line edit
            // is cleared first.
            field->lineEdit()->clear();
            QTest::keyClicks(field->lineEdit(), text);
        }
        // The spy exists before the trigger, so a search that ends at once is still caught; wait
        // gives false after ten seconds.
        QSignalSpy finished(&form, &TForm1::SearchFinished);
        form.SearchToolButton()->trigger();
        ASSERT_TRUE(finished.wait(10000));
    }

    // Returns the first descendant action whose text matches exactly, trailing dots included, or
    // nullptr when none does.
    QAction *Tool(const QString &text) const
    {
        for (QAction *action : form.findChildren<QAction *>()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    TempDir dir;
    quarrix::test::ScriptedPrompt prompt;
    TForm1 form;
};

// The colour a line of the preview is shown in.
QColor ColourOfLine(const QTextEdit *view, const QString &line)
{
    // Returns the foreground of the first fragment of the first block whose whole text equals the
    // line; with no such block it returns an invalid QColor, which fails the comparisons.
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        if (block.text() == line)
            return block.begin().fragment().charFormat().foreground().color();
    }
    return {};
}

} // namespace

// The preview shows each checked file that would change with its hunks, coloured, and
// writes nothing.
TEST_F(ReviewFixture, PreviewReplaceShowsTheHunksAndTouchesNoFile)
{
    Search();
    quarrix::ResultRowModel &rows = form.KelListView1()->Items();
    ASSERT_EQ(rows.RowCount(), 2);
    for (int i = 0; i < rows.RowCount(); ++i)
        rows.SetChecked(i, true);
    QAction *preview = Tool(u"Preview Replace..."_s);
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    auto *window = form.findChild<ReplacePreviewWindow *>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->View()->isReadOnly());
    const QString text = window->View()->toPlainText();
    // mid(1) drops the leading slash of the absolute path, so /tmp/x/a.txt is expected as
    // a/tmp/x/a.txt in the headers.
    const QString a = dir.filePath(u"a.txt"_s).mid(1);
    // The hunk spans all three lines of a.txt: the one changed line with a context line on each
    // side, which gives -1,3 and +1,3.
    EXPECT_TRUE(text.contains(u"--- a/"_s + a + u"\n+++ b/"_s + a +
                              u"\n@@ -1,3 +1,3 @@\n one\n-a cat\n+a dog\n two\n"_s))
        << text.toStdString();
    const QString b = dir.filePath(u"b.txt"_s).mid(1);
    EXPECT_TRUE(text.contains(u"+++ b/"_s + b)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"c.bin"_s)); // binary files are not searched, so not listed
    EXPECT_EQ(ColourOfLine(window->View(), u"+a dog"_s), QColor(Qt::darkGreen));
    EXPECT_EQ(ColourOfLine(window->View(), u"-a cat"_s), QColor(Qt::darkRed));
    // Both files still hold their exact original bytes, so opening the preview wrote nothing.
    EXPECT_EQ(dir.read(u"a.txt"_s), "one\na cat\ntwo\n");
    EXPECT_EQ(dir.read(u"b.txt"_s), "cat\r\nno\r\n");
}

// "Files Not Searched" lists the skipped files with their reasons and copies them.
TEST_F(ReviewFixture, FilesNotSearchedListsAndCopiesTheSkippedFiles)
{
    Search();
    QAction *skipped = Tool(u"Files Not Searched..."_s);
    ASSERT_NE(skipped, nullptr);
    skipped->trigger();
    auto *window = form.findChild<SkippedFilesWindow *>();
    ASSERT_NE(window, nullptr);
    // One line per skipped file, path then tab then reason; c.bin is the only file the tree skips.
    const QString expected = dir.filePath(u"c.bin"_s) + u"\tbinary file\n"_s;
    EXPECT_EQ(window->ListText(), expected);
    window->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

// A click on the status line's unreadable part opens the list; elsewhere it does not.
TEST_F(ReviewFixture, StatusLineUnreadablePartOpensFilesNotSearched)
{
    // With no permission bits an ordinary user cannot open the file, which gives the search
    // exactly one unreadable file; when the open still works, the test is skipped.
    const QString locked = dir.write(u"locked.txt"_s, "cat");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    if (QFile file(locked); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads any file";
    Search();
    auto *status = form.statusBar()->findChild<QLabel *>();
    ASSERT_NE(status, nullptr);
    const QString text = status->text();
    const qsizetype part = text.indexOf(u" - 1 file(s) could not be read"_s);
    ASSERT_GE(part, 0) << text.toStdString();
    const int y = status->height() / 2;
    // One pixel inside the left edge is on the start of the text, far from the unreadable part, so
    // no window may open.
    QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(status->contentsRect().left() + 1, y));
    EXPECT_EQ(form.findChild<SkippedFilesWindow *>(), nullptr);
    // The advance of the text up to part + 5 ends just past " - 1 ", so the click lands inside the
    // unreadable part, at the start of "file(s)".
    const int x = status->contentsRect().left() +
                  status->fontMetrics().horizontalAdvance(text.left(part + 5));
    QTest::mouseClick(status, Qt::LeftButton, {}, QPoint(x, y));
    auto *window = form.findChild<SkippedFilesWindow *>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->ListText().contains(locked + u"\tcould not be read: Permission denied"_s))
        << window->ListText().toStdString();
}
