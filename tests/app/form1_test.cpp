/*
 * Widget tests for the main window TForm1. They cover its designed start state and columns,
 * searches started by the Search button, Enter or the command line, field histories, the stop
 * prompt, replace, delete and undo on checked rows, and settings kept across restarts.
 * WindowFixture shows the form over a small tree with a ScriptedPrompt that answers and records
 * each question. Searches run on a worker, so each test waits for SearchFinished before reading
 * the list. Settings tests point QUARRIX_CONFIG_HOME at a temporary folder so that
 * TKelRegistryEnhanced stores stay isolated.
 */
#include "app/form1.h"

#include "about/kelaboutdialog.h"
#include "listview/resultcolumns.h"
#include "listview/widgets/kellistview.h"
#include "platform/codepage.h"
#include "platform/commandline.h"
#include "search/kelfilefind.h"
#include "settings/kelregistryenhanced.h"
#include "settings/settingsfolder.h"
#include "shell/kelshelllink.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::TForm1;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;

namespace {

// Returns the combo box's items in display order, so history order can be compared.
QStringList Items(const QComboBox *field)
{
    QStringList items;
    for (int i = 0; i < field->count(); ++i)
        items << field->itemText(i);
    return items;
}

// A shown main window over a small tree, with a scripted prompt.
struct WindowFixture : ::testing::Test
{
    WindowFixture()
    {
        // Case-insensitively, a.txt holds two "hello" hits and sub/c.txt holds one, so a search
        // for "hello" counts three hits.
        dir.write(u"a.txt"_s, "Hello world, hello again");
        dir.write(u"b.log"_s, "nothing here");
        dir.write(u"sub/c.txt"_s, "HELLO");
        // The "~" backup file is skipped by default, so a full search lists three files, not four.
        dir.write(u"sub/d.txt.~"_s, "hello backup");
        // The prompt is attached before the window is shown, so any question asked while it opens
        // goes to the script.
        form.SetPrompt(&prompt);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void Type(QComboBox *field, const QString &text)
    {
        // Key clicks type into the field as a user would, so the window's edit handlers run.
        field->lineEdit()->clear();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Runs a search by the Search button and waits for the list to be filled.
    void SearchByButton()
    {
        // The spy is connected before the trigger so the finished signal cannot be missed. The
        // wait allows up to ten seconds.
        QSignalSpy finished(&form, &TForm1::SearchFinished);
        form.SearchToolButton()->trigger();
        ASSERT_TRUE(finished.wait(10000));
    }

    QStringList Names() const
    {
        QStringList names;
        for (const ResultRow &row : form.KelListView1()->Items().Rows())
            names << row.caption;
        return names;
    }

    TempDir dir;
    ScriptedPrompt prompt;
    TForm1 form;
};

} // namespace

TEST_F(WindowFixture, StartsWithTheDesignedState)
{
    EXPECT_EQ(form.windowTitle(), u"Quarrix"_s);
    EXPECT_TRUE(form.SearchToolButton()->isEnabled());
    EXPECT_FALSE(form.ReplaceToolButton()->isEnabled());
    EXPECT_FALSE(form.DeleteToolButton()->isEnabled());
    EXPECT_FALSE(form.CaseSensitiveCheckBox()->isChecked());
    EXPECT_TRUE(form.RecursiveCheckBox()->isChecked());
    EXPECT_EQ(form.ReplaceToolButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(form.DeleteToolButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(form.SearchToolButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    const quarrix::TKelListView *list = form.KelListView1();
    // Seven columns with fixed widths. Column 2 is "Size" and right-aligned, and column 0 holds
    // the sort, with sort arrow value 1.
    ASSERT_EQ(list->ColumnCount(), 7);
    const int widths[] = {100, 75, 75, 125, 200, 125, 200};
    for (int column = 0; column < 7; ++column)
        EXPECT_EQ(list->columnWidth(column), widths[column]) << column;
    EXPECT_EQ(list->model()->headerData(2, Qt::Horizontal).toString(), u"Size"_s);
    EXPECT_TRUE(list->model()
                    ->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole)
                    .value<Qt::Alignment>()
                    .testFlag(Qt::AlignRight));
    EXPECT_EQ(list->LastSortIndex(), 0);
    EXPECT_EQ(list->SortArrowOf(0), 1);
}

// The window's columns are those of the column table: caption, width and alignment.
TEST_F(WindowFixture, ListColumnsFollowTheColumnTable)
{
    const quarrix::TKelListView *list = form.KelListView1();
    // The column table kResultColumns drives the list, so its size, captions, widths and
    // alignments must all match the view.
    ASSERT_EQ(list->ColumnCount(), int(quarrix::kResultColumns.size()));
    for (int column = 0; column < list->ColumnCount(); ++column) {
        const quarrix::ResultColumn &design = quarrix::kResultColumns[std::size_t(column)];
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(),
                  design.caption.toString());
        EXPECT_EQ(list->columnWidth(column), design.width) << column;
        EXPECT_EQ(list->model()
                      ->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)
                      .value<Qt::Alignment>(),
                  design.alignment)
            << column;
    }
}

TEST_F(WindowFixture, SearchListsMatchingFilesAndKeepsHistories)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    Type(form.SearchMaskComboBox(), u"*.txt"_s);
    Type(form.SearchStringComboBox(), u"hello"_s);
    Type(form.ReplaceStringComboBox(), u"bye"_s);
    SearchByButton();

    // The backup file is skipped by default; the rows are sorted by name.
    EXPECT_EQ(Names(), (QStringList{u"a.txt"_s, u"c.txt"_s}));
    // a.txt counts 2 hits because the default search ignores case, matching both "Hello" and
    // "hello".
    EXPECT_EQ(form.KelListView1()->Items().RowAt(0).subItems[quarrix::siHitsCount], u"2"_s);
    EXPECT_TRUE(form.StatusText().startsWith(u"2 file(s) found - 3 hit(s) count - "_s))
        << form.StatusText().toStdString();
    // Each history holds the text searched for once. The mask "*.txt" is not checked here.
    EXPECT_EQ(Items(form.SearchDirectoryComboBox()), QStringList{dir.path()});
    EXPECT_EQ(Items(form.SearchStringComboBox()), QStringList{u"hello"_s});
    EXPECT_EQ(Items(form.ReplaceStringComboBox()), QStringList{u"bye"_s});
    EXPECT_FALSE(form.Processing());
    EXPECT_TRUE(form.SearchToolButton()->isEnabled());

    // An empty mask searches every file; an empty search string counts no hits.
    Type(form.SearchMaskComboBox(), {});
    Type(form.SearchStringComboBox(), {});
    SearchByButton();
    // With an empty mask b.log is listed too, while the backup file is still skipped.
    EXPECT_EQ(Names(), (QStringList{u"a.txt"_s, u"b.log"_s, u"c.txt"_s}));
    EXPECT_TRUE(form.StatusText().startsWith(u"3 file(s) found - 0 hit(s) count - "_s));
}

TEST_F(WindowFixture, HistoryEntryFoundWithoutRegardToCaseReplacesTheTypedText)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    Type(form.SearchStringComboBox(), u"Hello"_s);
    form.CaseSensitiveCheckBox()->setChecked(true);
    SearchByButton();
    EXPECT_EQ(Names(), QStringList{u"a.txt"_s});

    // The typed "hello" matches the history entry "Hello" when case is ignored. The entry replaces
    // the typed text, so the case-sensitive search looks for "Hello" and finds one hit.
    Type(form.SearchStringComboBox(), u"hello"_s);
    SearchByButton();
    EXPECT_EQ(form.SearchStringComboBox()->currentText(), u"Hello"_s);
    EXPECT_EQ(Items(form.SearchStringComboBox()), QStringList{u"Hello"_s});
    // The search looked for "Hello", case-sensitively: one hit in a.txt.
    EXPECT_EQ(Names(), QStringList{u"a.txt"_s});
    EXPECT_EQ(form.KelListView1()->Items().RowAt(0).subItems[quarrix::siHitsCount], u"1"_s);
}

TEST_F(WindowFixture, EnterStartsOneSearchUnlessARowIsSelectedOrASearchRuns)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    QSignalSpy finished(&form, &TForm1::SearchFinished);
    form.SearchStringComboBox()->lineEdit()->setFocus();
    // Return in the search field starts a search at once, so Processing is already true.
    QTest::keyClick(form.SearchStringComboBox()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(form.Processing());
    // A second Enter while the search runs does nothing.
    QTest::keyClick(form.SearchMaskComboBox()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(finished.wait(10000));
    // One press, one search: nothing runs after the first one finished.
    EXPECT_FALSE(form.Processing());
    EXPECT_EQ(finished.size(), 1);
    // The three files are a.txt, b.log and sub/c.txt.
    EXPECT_EQ(Names().size(), 3);

    form.KelListView1()->selectionModel()->select(form.KelListView1()->model()->index(0, 0),
                                                  QItemSelectionModel::Select |
                                                      QItemSelectionModel::Rows);
    // With a row selected, Enter in the search field starts no search, so the finished count stays
    // at one.
    QTest::keyClick(form.SearchStringComboBox()->lineEdit(), Qt::Key_Enter);
    EXPECT_FALSE(form.Processing());
    EXPECT_EQ(finished.size(), 1);
}

// A walk that fails on the worker lists the files found until then, and both a message
// and the status line say that the search did not complete and why.
TEST_F(WindowFixture, FailedWalkIsShownAsNotCompleted)
{
    // The hook runs on the worker for each folder walked. Throwing bad_alloc at "sub" aborts the
    // walk, which is reported as "Too many files" with an error icon. The files found before "sub"
    // stay listed.
    form.KelFileFind1().SetWalkTestHook([](const QString &path) {
        if (path.endsWith(u"/sub"_s))
            throw std::bad_alloc();
    });
    Type(form.SearchDirectoryComboBox(), dir.path());
    Type(form.SearchMaskComboBox(), u"*.*"_s);
    SearchByButton();
    EXPECT_EQ(prompt.questions, QStringList{u"The search did not complete: Too many files"_s});
    EXPECT_EQ(prompt.lastIcon, quarrix::PromptIcon::Error);
    EXPECT_EQ(Names(), (QStringList{u"a.txt"_s, u"b.log"_s}));
    EXPECT_TRUE(form.StatusText().startsWith(
        u"The search did not complete: Too many files - 2 file(s) found - "_s))
        << form.StatusText().toStdString();
    EXPECT_TRUE(form.SearchToolButton()->isEnabled());
}

TEST_F(WindowFixture, StopPromptDuringTheSearch)
{
    // Three hundred extra files keep the walk busy long enough for a click to land during it.
    // Together with a.txt, b.log and sub/c.txt they make 303 rows.
    for (int i = 0; i < 300; ++i)
        dir.write(u"many/f%1.txt"_s.arg(i), "x");
    Type(form.SearchDirectoryComboBox(), dir.path());

    // No: the search goes on and lists every file.
    prompt = ScriptedPrompt({quarrix::mrNo});
    QSignalSpy finished(&form, &TForm1::SearchFinished);
    form.SearchToolButton()->trigger();
    ASSERT_TRUE(form.Processing());
    // A click on the list during a search asks whether to stop. Answering No leaves StopRequest
    // clear.
    QTest::mouseClick(form.KelListView1()->viewport(), Qt::LeftButton);
    EXPECT_EQ(prompt.questions, QStringList{u"Do you want to stop processing?"_s});
    EXPECT_FALSE(form.StopRequest());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(Names().size(), 303);

    // Yes: the walk ends; what was found is listed and both flags are clear.
    prompt = ScriptedPrompt({quarrix::mrYes});
    form.SearchToolButton()->trigger();
    QTest::mouseClick(form.KelListView1()->viewport(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(prompt.questions.size(), 1);
    // After Yes the walk may stop before listing every file, so at most 303 rows remain. Both
    // Processing and StopRequest are cleared.
    EXPECT_LE(Names().size(), 303);
    EXPECT_FALSE(form.Processing());
    EXPECT_FALSE(form.StopRequest());
    EXPECT_TRUE(form.SearchToolButton()->isEnabled());

    // Outside a search a click asks nothing.
    QTest::mouseClick(form.KelListView1()->viewport(), Qt::LeftButton);
    EXPECT_EQ(prompt.questions.size(), 1);
}

TEST_F(WindowFixture, ReplaceAndDeleteFollowTheCheckedRowsAndTheSearchString)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    SearchByButton();
    ASSERT_EQ(Names().size(), 3);
    quarrix::ResultRowModel &rows = form.KelListView1()->Items();
    for (int row = 0; row < 3; ++row)
        rows.SetChecked(row, true);
    // KelListView1Click recomputes the button states. Delete needs a checked row, and Replace also
    // needs a search string.
    form.KelListView1Click();
    EXPECT_TRUE(form.DeleteToolButton()->isEnabled());
    EXPECT_FALSE(form.ReplaceToolButton()->isEnabled());

    Type(form.SearchStringComboBox(), u"x"_s);
    form.KelListView1Click();
    EXPECT_TRUE(form.ReplaceToolButton()->isEnabled());

    for (int row = 0; row < 3; ++row)
        rows.SetChecked(row, false);
    form.KelListView1Click();
    EXPECT_FALSE(form.ReplaceToolButton()->isEnabled());
    EXPECT_FALSE(form.DeleteToolButton()->isEnabled());
}

// The result list's find messages are questions of the window: its prompt answers them.
TEST_F(WindowFixture, FindMessagesOfTheListGoThroughTheWindowsPrompt)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    SearchByButton();
    form.KelListView1()->FindText(u"no such text"_s);
    EXPECT_EQ(prompt.questions, QStringList{u"Search string \"no such text\" not found."_s});
    EXPECT_EQ(prompt.lastButtons, quarrix::PromptButtons(quarrix::PromptButton::Ok));
}

TEST_F(WindowFixture, BrowseAndRemoveDirectoryFromTheHistory)
{
    QString offered;
    form.SetFolderChooser([&](const QString &start) {
        offered = start;
        return dir.mkdir(u"sub"_s);
    });
    Type(form.SearchDirectoryComboBox(), dir.path());
    QTest::mouseClick(form.SearchDirectorySpeedButton(), Qt::LeftButton);
    EXPECT_EQ(offered, dir.path());
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), dir.filePath(u"sub"_s));
    EXPECT_EQ(Items(form.SearchDirectoryComboBox()), QStringList{dir.filePath(u"sub"_s)});

    form.SetFolderChooser([](const QString &) { return QString(); });
    QTest::mouseClick(form.SearchDirectorySpeedButton(), Qt::LeftButton);
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), dir.filePath(u"sub"_s));

    form.SearchDirectoryComboBox()->setEditText(dir.filePath(u"SUB"_s));
    form.SearchDirectoryPopupMenuPopup();
    EXPECT_TRUE(form.Removedirectoryfromlist1()->isEnabled());
    form.Removedirectoryfromlist1()->trigger();
    EXPECT_TRUE(Items(form.SearchDirectoryComboBox()).isEmpty());
    EXPECT_TRUE(form.SearchDirectoryComboBox()->currentText().isEmpty());
    form.SearchDirectoryPopupMenuPopup();
    EXPECT_FALSE(form.Removedirectoryfromlist1()->isEnabled());
}

TEST_F(WindowFixture, ReplaceAndDeleteRunOnTheCheckedRows)
{
    Type(form.SearchDirectoryComboBox(), dir.path());
    // The mask takes two patterns separated by a semicolon.
    Type(form.SearchMaskComboBox(), u"*.txt;*.log"_s);
    SearchByButton();
    ASSERT_EQ(Names(), (QStringList{u"a.txt"_s, u"b.log"_s, u"c.txt"_s}));
    quarrix::ResultRowModel &rows = form.KelListView1()->Items();

    Type(form.SearchStringComboBox(), u"hello"_s);
    Type(form.ReplaceStringComboBox(), u"bye"_s);
    rows.SetChecked(0, true);
    form.KelListView1Click();
    // Yes answers the single replace confirmation. The original is kept as "a.~txt", with the
    // tilde placed before the extension.
    prompt = ScriptedPrompt({quarrix::mrYes});
    form.ReplaceToolButton()->trigger();
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(dir.read(u"a.txt"_s), QByteArray("bye world, bye again"));
    EXPECT_EQ(dir.read(u"a.~txt"_s), QByteArray("Hello world, hello again"));
    EXPECT_EQ(form.StatusText(), u"1 file(s) replaced"_s);
    // After the replace, the row is unchecked and Replace is disabled again.
    EXPECT_FALSE(rows.RowAt(0).checked);
    EXPECT_FALSE(form.ReplaceToolButton()->isEnabled());

    // With no delete prompt and no recycle bin, the checked file is removed from disk at once and
    // its row leaves the list.
    form.Options().PromptBeforeDeletingFiles = false;
    form.Options().UseRecycleBinWhenDeletingFiles = false;
    rows.SetChecked(1, true);
    form.DeleteToolButton()->trigger();
    EXPECT_EQ(form.StatusText(), u"1 file(s) deleted"_s);
    EXPECT_EQ(Names(), (QStringList{u"a.txt"_s, u"c.txt"_s}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"b.log"_s)));
    EXPECT_FALSE(form.DeleteToolButton()->isEnabled());
    EXPECT_FALSE(form.Processing());
}

TEST_F(WindowFixture, UndoLastRunAsksWithTheRunsSummaryAndRefreshesItsRows)
{
    // The run state goes to a temporary folder, so the undo journal starts empty.
    const quarrix::test::ScopedEnv state("QUARRIX_STATE_HOME",
                                         QFile::encodeName(dir.filePath(u".state"_s)));
    // Undo Last Run sits in the second menu of the menu bar.
    EXPECT_TRUE(form.menuBar()->actions().at(1)->menu()->actions().contains(form.UndoLastRun1()));
    Type(form.SearchDirectoryComboBox(), dir.path());
    Type(form.SearchMaskComboBox(), u"*.txt"_s);
    SearchByButton();
    quarrix::ResultRowModel &rows = form.KelListView1()->Items();
    ASSERT_EQ(rows.RowAt(0).caption, u"a.txt"_s);
    const QString size = rows.RowAt(0).subItems[quarrix::siSize];
    Type(form.SearchStringComboBox(), u"hello"_s);
    Type(form.ReplaceStringComboBox(), u"a much longer text"_s);
    rows.SetChecked(0, true);
    // No overwrite prompt is asked, so the only scripted question is the undo question below.
    form.Options().PromptBeforeOverwritingFiles = false;
    form.ReplaceToolButton()->trigger();
    ASSERT_NE(dir.read(u"a.txt"_s), QByteArray("Hello world, hello again"));
    // A cell the refresh after the undo makes afresh.
    quarrix::ResultRow stale = rows.RowAt(0);
    stale.subItems[quarrix::siSize] = u"stale"_s;
    rows.UpdateRow(0, std::move(stale));

    prompt = ScriptedPrompt({quarrix::mrYes});
    form.UndoLastRun1()->trigger();
    ASSERT_EQ(prompt.questions.size(), 1);
    // The undo question names the run's kind, its folder and its file count.
    EXPECT_TRUE(prompt.questions[0].contains(u"replace in "_s + dir.path() + u", 1 file(s)"_s))
        << prompt.questions[0].toStdString();
    EXPECT_EQ(dir.read(u"a.txt"_s), QByteArray("Hello world, hello again"));
    EXPECT_EQ(rows.RowAt(0).subItems[quarrix::siSize], size);
    EXPECT_EQ(form.StatusText(), u"1 file(s) put back"_s);

    // A second undo finds nothing left to undo, so it only shows a message with an OK button.
    prompt = ScriptedPrompt({quarrix::mrOk});
    form.UndoLastRun1()->trigger();
    EXPECT_EQ(prompt.questions, QStringList{u"There is no run to undo."_s});
}

TEST_F(WindowFixture, CommandLineDirectoryIsSearchedWithEveryMask)
{
    dir.write(u"Some Folder/x.dat"_s, "1");
    const QString folder = dir.filePath(u"Some Folder"_s);
    Type(form.SearchStringComboBox(), u"hello"_s);
    // No argument, a file, or a missing .lnk starts nothing and returns false.
    EXPECT_FALSE(form.SearchCommandLine({}));
    EXPECT_FALSE(form.SearchCommandLine({dir.filePath(u"a.txt"_s)}));
    EXPECT_FALSE(form.SearchCommandLine({dir.filePath(u"missing.lnk"_s)}));
    EXPECT_FALSE(form.Processing());

    QSignalSpy finished(&form, &TForm1::SearchFinished);
    // A folder name containing a blank arrives as two arguments and is joined back together. The
    // search then uses the mask "*.*" and clears the search string.
    ASSERT_TRUE(form.SearchCommandLine(folder.split(u' ')));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), folder);
    EXPECT_EQ(form.SearchMaskComboBox()->currentText(), u"*.*"_s);
    EXPECT_TRUE(form.SearchStringComboBox()->currentText().isEmpty());
    EXPECT_EQ(Names(), QStringList{u"x.dat"_s});
}

TEST_F(WindowFixture, CommandLineShortcutSearchesTheFolderItNames)
{
    dir.write(u"Linked Folder/y.dat"_s, "1");
    // The folder as the shortcut names it, not in its shortest form.
    const QString named = dir.filePath(u"sub/../Linked Folder"_s);
    quarrix::TKelShellLink link;
    link.SetFileName(dir.filePath(u"folder.lnk"_s));
    link.SetTarget(named);
    link.Write();
    quarrix::TKelShellLink windowsLink;
    windowsLink.SetFileName(dir.filePath(u"windows.lnk"_s));
    // A shortcut to a drive-letter path gives false with no message, and the directory field stays
    // empty.
    windowsLink.SetTarget(u"C:\\test"_s);
    windowsLink.Write();

    EXPECT_FALSE(form.SearchCommandLine({windowsLink.FileName()}));
    EXPECT_FALSE(form.Processing());
    EXPECT_TRUE(form.SearchDirectoryComboBox()->currentText().isEmpty());
    EXPECT_TRUE(prompt.questions.isEmpty());

    QSignalSpy finished(&form, &TForm1::SearchFinished);
    ASSERT_TRUE(form.SearchCommandLine(link.FileName().split(u' ')));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), named);
    EXPECT_EQ(Items(form.SearchDirectoryComboBox()).value(0), named);
    EXPECT_EQ(Names(), QStringList{u"y.dat"_s});
}

TEST_F(WindowFixture, UnreadableCommandLineShortcutIsReportedAndNothingIsSearched)
{
    // A ".lnk" file that is not a shortcut gives one message ending in "Read error.", and no
    // search starts.
    const QString broken = dir.write(u"broken.lnk"_s, "not a shortcut");
    EXPECT_FALSE(form.SearchCommandLine({broken}));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions[0].endsWith(u"Read error."_s));
    EXPECT_FALSE(form.Processing());
}

// A folder named in bytes that are not UTF-8, given on the command line, is searched:
// the program's exact arguments name it byte for byte.
TEST_F(WindowFixture, CommandLineFolderNamedInAnyBytesIsSearched)
{
    // The folder and one of its two files are named with 0xE9 bytes. EncodePath must turn the
    // field text and the row's path back into exactly those bytes.
    const QByteArray folder = QFile::encodeName(dir.path()) + "/caf\xe9";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    for (const char *name : {"/one.txt", "/t\xe9l\xe9.txt"})
        ASSERT_EQ(::close(::open((folder + name).constData(), O_WRONLY | O_CREAT, 0600)), 0);
    const char *const argv[] = {"quarrix", folder.constData()};
    // CommandLineArguments decodes raw argv bytes, so a name that is not UTF-8 survives the round
    // trip.
    const QStringList arguments = quarrix::platform::CommandLineArguments(2, argv);

    QSignalSpy finished(&form, &TForm1::SearchFinished);
    ASSERT_TRUE(form.SearchCommandLine(arguments.mid(1)));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(quarrix::platform::EncodePath(form.SearchDirectoryComboBox()->currentText()), folder);
    ASSERT_EQ(Names().size(), 2);
    EXPECT_EQ(Names()[0], u"one.txt"_s);
    const quarrix::ResultRow &latin = form.KelListView1()->Items().RowAt(1);
    EXPECT_EQ(quarrix::platform::EncodePath(latin.FullPath()), folder + "/t\xe9l\xe9.txt");
}

// The first form turns both remember options on and reloads them, then closes to store its
// histories, switches, a column width and its geometry. The next form starts with the vanished
// folder dropped from the history and everything else restored, with the size checked but not the
// position. The old DisplayFileVersion value is moved to DisplayFileDetails, keeping 0.
TEST(Form1Settings, HistoriesSwitchesColumnsAndPlacementSurviveARestart)
{
    TempDir hive;
    const quarrix::test::ScopedEnv configHome("QUARRIX_CONFIG_HOME", hive.path().toLocal8Bit());
    TempDir tree;
    const QString kept = tree.mkdir(u"kept"_s);
    const QString vanishing = tree.mkdir(u"vanishing"_s);
    {
        TForm1 form;
        form.KelRegistryEnhanced1().SetValue(u"Options\\RememberSearchParameters"_s, true);
        form.KelRegistryEnhanced1().SetValue(u"Options\\RememberColumnsSize"_s, true);
        form.LoadOptionsFromRegistry();
        form.show();
        form.SearchDirectoryComboBox()->addItems({vanishing, kept});
        form.SearchDirectoryComboBox()->setEditText(kept);
        form.SearchStringComboBox()->setEditText(u"needle"_s);
        form.SearchMaskComboBox()->addItem(u"*.txt"_s);
        form.CaseSensitiveCheckBox()->setChecked(true);
        form.RecursiveCheckBox()->setChecked(false);
        form.KelListView1()->setColumnWidth(4, 333);
        form.setGeometry(40, 50, 700, 500);
        form.close();
    }
    ASSERT_TRUE(QDir(vanishing).removeRecursively());
    {
        // As after an update: an older version stored the details option by its old name.
        quarrix::TKelRegistryEnhanced store;
        store.SetKey(u"Software\\Norvane\\Quarrix"_s);
        store.SetValue(u"Version"_s, u"1.0.0.0"_s);
        store.SetValue(u"Options\\DisplayFileVersion"_s, 0);
    }
    TForm1 form;
    EXPECT_EQ(Items(form.SearchDirectoryComboBox()), QStringList{kept});
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), kept);
    EXPECT_EQ(form.SearchStringComboBox()->currentText(), u"needle"_s);
    EXPECT_EQ(Items(form.SearchMaskComboBox()), QStringList{u"*.txt"_s});
    EXPECT_TRUE(form.CaseSensitiveCheckBox()->isChecked());
    EXPECT_FALSE(form.RecursiveCheckBox()->isChecked());
    EXPECT_EQ(form.KelListView1()->columnWidth(4), 333);
    EXPECT_EQ(form.geometry().size(), QSize(700, 500));
    quarrix::TKelRegistryEnhanced &store = form.KelRegistryEnhanced1();
    EXPECT_FALSE(store.ValueExists(u"Options\\DisplayFileVersion"_s));
    EXPECT_EQ(store.GetValueDefault(u"Options\\DisplayFileDetails"_s, 1).toInt(), 0);

    // Without remembering, the fields start empty and the switches as designed, yet
    // closing still stores their states; without column sizes the stored widths go.
    store.SetValue(u"Options\\RememberSearchParameters"_s, false);
    store.SetValue(u"Options\\RememberColumnsSize"_s, false);
    form.LoadOptionsFromRegistry();
    EXPECT_FALSE(store.KeyExists(u"ListViewInfo"_s));
    form.close();
    EXPECT_EQ(store.GetValueDefault(u"Version"_s, QString()).toString(),
              form.KelAboutDialog1().ExtractVersion(true));
    TForm1 third;
    EXPECT_TRUE(third.SearchStringComboBox()->currentText().isEmpty());
    EXPECT_EQ(Items(third.SearchDirectoryComboBox()), QStringList{kept});
    EXPECT_FALSE(third.CaseSensitiveCheckBox()->isChecked());
    EXPECT_TRUE(third.RecursiveCheckBox()->isChecked());
    EXPECT_EQ(third.KelListView1()->columnWidth(4), 200);
    EXPECT_TRUE(
        third.KelRegistryEnhanced1().GetValueDefault(u"Options\\CaseSensitive"_s, false).toBool());
}

// Stored state edited by hand, or a damaged settings file, is reported and ignored: the
// window still opens with its designed state and closes without trouble.
TEST(Form1Settings, MalformedOrDamagedStoreStillOpensTheWindow)
{
    TempDir hive;
    const quarrix::test::ScopedEnv configHome("QUARRIX_CONFIG_HOME", hive.path().toLocal8Bit());
    {
        quarrix::TKelRegistryEnhanced store;
        store.SetKey(u"Software\\Norvane\\Quarrix"_s);
        // The placement's first number is not numeric, and the width list holds nine values for
        // seven columns.
        store.SetValue(u"FormInfo\\Main Window"_s, u"abc, 1, 2, 3, wsNormal"_s);
        store.SetValue(u"Options\\RememberColumnsSize"_s, true);
        store.SetValue(u"ListViewInfo\\Main Window"_s, u"1, 2, 3, 4, 5, 6, 7, 8, 9"_s);
    }
    {
        TForm1 form;
        form.show();
        // The malformed widths leave the column count at seven.
        EXPECT_EQ(form.KelListView1()->ColumnCount(), 7);
        form.close();
    }
    QFile damaged(quarrix::SettingsFolder::HiveFile(quarrix::hkCurrentUser));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings file is overwritten with 4096 bytes that form no valid store, and the window
    // must still open and close.
    damaged.write(QByteArray(4096, '\x5a'));
    damaged.close();
    TForm1 form;
    form.show();
    EXPECT_TRUE(form.isVisible());
    form.close();
}

// Folders whose names differ only in case are two entries of the directory history, and
// applying a shorter history leaves the field's text as the user sees it.
TEST_F(WindowFixture, DirectoryHistoryKeepsFoldersApartByCaseAndOptionsKeepTheFieldText)
{
    const QString lower = dir.mkdir(u"data"_s);
    const QString upper = dir.mkdir(u"Data"_s);
    for (const QString &folder : {lower, upper}) {
        form.SetFolderChooser([folder](const QString &) { return folder; });
        QTest::mouseClick(form.SearchDirectorySpeedButton(), Qt::LeftButton);
        EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), folder);
    }
    // Both folders are kept as separate entries, with the most recent first.
    EXPECT_EQ(Items(form.SearchDirectoryComboBox()), (QStringList{upper, lower}));

    // Index 1 selects the lower-case folder. With a history size of 0, ActivateOptions empties the
    // list but keeps that text in the field.
    form.SearchDirectoryComboBox()->setCurrentIndex(1);
    form.Options().RecentlyUsedFileList = 0;
    form.ActivateOptions();
    EXPECT_TRUE(Items(form.SearchDirectoryComboBox()).isEmpty());
    EXPECT_EQ(form.SearchDirectoryComboBox()->currentText(), lower);
}
