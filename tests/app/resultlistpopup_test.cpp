/*
 * Tests the result list's popup menu on a shown main window whose list is filled from a temporary
 * folder. The fixture replaces the window's prompt with a scripted one, gives the popup's file
 * manager a D-Bus connection to a socket that does not exist, and records folder openings instead
 * of starting a handler. Item enabled states and the bold default are computed only when the menu
 * opens, and several tests depend on that order: select rows, open the menu, then trigger an item
 * or press a key. Other tests cover copying locations, Delete, Restore, CSV export, the check
 * commands, Properties and Explore, and the guard that keeps rows in place while a command waits
 * for an answer.
 */
#include "app/exportsavedialog.h"
#include "app/form1.h"
#include "app/resultlistpopup.h"

#include "commands/listviewcsv.h"
#include "commands/resultrowfactory.h"
#include "listview/widgets/kellistview.h"
#include "platform/fileops.h"
#include "shell/widgets/filepropertiesdialog.h"
#include "support/qtprinters.h"
#include "support/scopedenv.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDBusConnection>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;
using C = PopupCommand;
using test::ScriptedPrompt;
using test::TempDir;

namespace {

// A shown main window whose list holds the named files of a temporary folder, as a
// search lists them, with hashes shown and a scripted prompt.
struct PopupFixture : ::testing::Test
{
    PopupFixture()
    {
        // Questions go to the scripted prompt, which answers and records them instead of showing a
        // modal box.
        form.SetPrompt(&prompt);
        form.Options().DisplayFileHash = true;
        // No file manager answers here, so Properties and Explore take their own ways;
        // the folder opener records instead of starting the desktop's handler.
        Popup().FileManager().SetBusConnection(
            QDBusConnection::connectToBus(u"unix:path="_s + dir.filePath(u"no-bus"_s), kNoBus));
        Popup().FileManager().SetFolderOpener([this](const QUrl &url) {
            openedFolders << url;
            return true;
        });
        form.show();
        // Waiting until the window is exposed lets menu popups and mouse clicks on the list's
        // viewport land on a mapped window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // The connection is dropped by name; connectToBus returns an existing connection of the same
    // name, so the next test would otherwise reuse this one.
    ~PopupFixture() override { QDBusConnection::disconnectFromBus(kNoBus); }

    // Rows are built by the same factory the window uses, with the same options; the files need
    // not exist, which lets a test list a vanished file.
    void List(const QStringList &names)
    {
        ResultRowFactory factory(form.Options());
        for (const QString &name : names)
            Rows().AppendRow(factory.MakeRow(dir.filePath(name), u"1"_s));
    }

    ResultRowModel &Rows() { return form.KelListView1()->Items(); }
    ResultListPopup &Popup() { return *form.PopupMenu1(); }
    QAction *Item(PopupCommand command) { return Popup().Item(command); }

    // Whole rows are selected after clearing; the order given does not set the order in which
    // commands see them.
    void Select(const std::vector<int> &rows)
    {
        QItemSelectionModel *selection = form.KelListView1()->selectionModel();
        selection->clearSelection();
        for (const int row : rows)
            selection->select(Rows().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Opens the popup menu as a right-click on the list does and closes it again.
    void OpenMenu()
    {
        // Emitting the view's signal directly runs the same handler a right-click would, without a
        // real mouse event.
        emit form.KelListView1()->customContextMenuRequested(QPoint(5, 5));
        QMenu *menu = Popup().PopupMenu1();
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }

    void PressKeyOnList(Qt::Key key)
    {
        form.KelListView1()->setFocus();
        QTest::keyClick(form.KelListView1(), key);
    }

    // One name ties the connection made in the constructor to the one dropped in the destructor.
    static constexpr auto kNoBus = "popup-no-bus"_L1;
    TempDir dir;
    ScriptedPrompt prompt;
    TForm1 form;
    QList<QUrl> openedFolders;
};

TEST_F(PopupFixture, MenuHoldsEveryItemInOrder)
{
    QStringList items;
    for (const QAction *action : Popup().PopupMenu1()->actions())
        items << (action->isSeparator() ? u"-"_s : action->objectName() + u'=' + action->text());
    EXPECT_EQ(
        items,
        (QStringList{u"Properties1=Properties"_s, u"-"_s, u"Edit1=Edit..."_s, u"Restore1=Restore"_s,
                     u"Delete1=Delete"_s, u"Explore1=Explore"_s, u"-"_s, u"Clear1=Clear"_s, u"-"_s,
                     u"CopyLocationToClipboard1=Copy Location to Clipboard"_s,
                     u"CopyAllLocationToClipboard1=Copy All Location to Clipboard"_s, u"-"_s,
                     u"Export1=Export..."_s, u"-"_s, u"Check1=Check"_s, u"Uncheck1=Uncheck"_s,
                     u"-"_s, u"CheckAll1=Check All"_s, u"UncheckAll1=Uncheck All"_s}));
    // Before the menu has ever opened, every item is still enabled; the states come only from
    // opening it.
    for (const QAction *action : Popup().PopupMenu1()->actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
}

TEST_F(PopupFixture, OpeningTheMenuSetsTheBoldDefaultAndTheEnabledItems)
{
    dir.write(u"a.txt"_s, "a");
    dir.write(u"b.txt"_s, "b");
    dir.write(u"b.~txt"_s, "old b");
    // vanished.txt is listed but never written, so it stands for a file removed after the search.
    List({u"a.txt"_s, u"b.txt"_s, u"vanished.txt"_s});

    OpenMenu();
    // With nothing selected, Properties is still the bold default; the default changes with
    // HandleDoubleClicksAsPropertiesDisplay, as the next opening shows.
    EXPECT_EQ(Popup().PopupMenu1()->defaultAction(), Item(C::Properties));
    for (const C command : {C::Properties, C::Edit, C::Restore, C::Delete, C::Explore, C::Check,
                            C::Uncheck, C::CopyLocation})
        EXPECT_FALSE(Item(command)->isEnabled()) << Item(command)->objectName().toStdString();
    EXPECT_TRUE(Item(C::Export)->isEnabled());

    form.Options().HandleDoubleClicksAsPropertiesDisplay = false;
    // Row 1 is b.txt, which exists, has the backup b.~txt and is unchecked, so Restore and Check
    // are enabled and Uncheck is not.
    Select({1});
    OpenMenu();
    EXPECT_EQ(Popup().PopupMenu1()->defaultAction(), Item(C::Edit));
    for (const C command : {C::Properties, C::Edit, C::Restore, C::Delete, C::Explore, C::Check})
        EXPECT_TRUE(Item(command)->isEnabled()) << Item(command)->objectName().toStdString();
    EXPECT_FALSE(Item(C::Uncheck)->isEnabled());

    // The states stay as computed until the menu opens again.
    Select({2});
    EXPECT_TRUE(Item(C::Delete)->isEnabled());
    OpenMenu();
    // For the vanished file Delete and Restore are disabled, but Explore stays enabled because its
    // folder still exists.
    EXPECT_FALSE(Item(C::Delete)->isEnabled());
    EXPECT_FALSE(Item(C::Restore)->isEnabled());
    EXPECT_TRUE(Item(C::Explore)->isEnabled());
}

TEST_F(PopupFixture, CopyLocationPutsTheSelectedPathsAsTextAndAsUris)
{
    List({u"1.txt"_s, u"2 two.txt"_s, u"3.txt"_s, u"4.txt"_s, u"5.txt"_s, u"6.txt"_s});
    // Selected as rows 4 then 1, the copy still lists the second file before the fifth.
    Select({4, 1});
    Item(C::CopyLocation)->trigger();
    const QString second = dir.filePath(u"2 two.txt"_s);
    const QString fifth = dir.filePath(u"5.txt"_s);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Text lines are joined by CRLF with no trailing separator; the same paths go in as file URIs.
    EXPECT_EQ(data->text(), second + u"\r\n"_s + fifth);
    EXPECT_EQ(data->urls(), (QList<QUrl>{QUrl::fromLocalFile(second), QUrl::fromLocalFile(fifth)}));

    Item(C::CopyAllLocation)->trigger();
    // Six rows give five separators and no line break at the end.
    EXPECT_EQ(QApplication::clipboard()->text().count(u"\r\n"_s), 5);
    EXPECT_FALSE(QApplication::clipboard()->text().endsWith(u'\n'));
}

TEST_F(PopupFixture, DeleteKeyActsOnlyWhileTheLastMenuLeftDeleteEnabled)
{
    // Redirecting XDG_DATA_HOME puts the recycle bin, the freedesktop Trash folder, inside the
    // temporary folder.
    const test::ScopedEnv dataHome("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
    form.Options().PromptBeforeDeletingFiles = true;
    form.Options().UseRecycleBinWhenDeletingFiles = true;
    dir.write(u"a.txt"_s, "a");
    dir.write(u"b.txt"_s, "b");
    List({u"a.txt"_s, u"b.txt"_s});

    Select({0, 1});
    OpenMenu();
    // The menu was opened with two rows selected, which left Delete disabled; narrowing to one row
    // afterwards does not enable it, so the key does nothing.
    Select({0});
    PressKeyOnList(Qt::Key_Delete);
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(Rows().RowCount(), 2);

    // Reopening with one row selected enables Delete; the new script answers its Yes/No question
    // with Yes.
    prompt = ScriptedPrompt({mrYes});
    OpenMenu();
    PressKeyOnList(Qt::Key_Delete);
    EXPECT_EQ(prompt.questions,
              QStringList{u"Do you want to delete \""_s + dir.filePath(u"a.txt"_s) + u"\"?"_s});
    EXPECT_EQ(prompt.lastButtons, PromptButton::Yes | PromptButton::No);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"a.txt"_s)));
    // With the recycle bin option on, the file is moved into Trash/files rather than removed.
    EXPECT_EQ(dir.read(u"data/Trash/files/a.txt"_s), "a");
    ASSERT_EQ(Rows().RowCount(), 1);
    EXPECT_EQ(Rows().RowAt(0).caption, u"b.txt"_s);
}

TEST_F(PopupFixture, RestoreSwapsWithTheBackupAndRefreshesTheRow)
{
    const QString file = dir.write(u"notes.txt"_s, "replaced text");
    const QByteArray original(3000, 'o');
    const QString backup = dir.write(u"notes.~txt"_s, original);
    // The backup's date is set three days back, so the refreshed date column can be told from the
    // current file's.
    const qint64 backupTime = QDateTime::currentMSecsSinceEpoch() - 3 * 24 * 3600 * 1000LL;
    ASSERT_TRUE(platform::SetModifiedTime(backup, backupTime));
    List({u"notes.txt"_s});
    Rows().SetChecked(0, true);
    const ResultRow before = Rows().RowAt(0);
    Select({0});
    OpenMenu();

    // Restore swaps the file and its backup, then rebuilds the row's size, date and hash while
    // keeping the hit count and the check mark.
    Item(C::Restore)->trigger();
    EXPECT_EQ(dir.read(u"notes.txt"_s), original);
    EXPECT_EQ(dir.read(u"notes.~txt"_s), "replaced text");
    const ResultRow restored = Rows().RowAt(0);
    const ResultRow expected = ResultRowFactory(form.Options()).MakeRow(file, u"1"_s);
    EXPECT_EQ(restored.subItems[siSize], expected.subItems[siSize]);
    EXPECT_NE(restored.subItems[siSize], before.subItems[siSize]);
    EXPECT_EQ(restored.subItems[siDateModified],
              ResultRowFactory(form.Options()).DateText(backupTime));
    EXPECT_EQ(restored.subItems[siHash], expected.subItems[siHash]);
    EXPECT_EQ(restored.subItems[siHitsCount], before.subItems[siHitsCount]);
    EXPECT_TRUE(restored.checked);

    // A second Restore swaps back, again without any question.
    Item(C::Restore)->trigger();
    EXPECT_EQ(dir.read(u"notes.txt"_s), "replaced text");
    EXPECT_EQ(Rows().RowAt(0).subItems[siSize], before.subItems[siSize]);
    EXPECT_EQ(Rows().RowAt(0).subItems[siHash], before.subItems[siHash]);
    EXPECT_TRUE(prompt.questions.isEmpty());

    // With the backup gone, Restore reports failure through the prompt and leaves the file as it
    // was.
    ASSERT_TRUE(QFile::remove(backup));
    Item(C::Restore)->trigger();
    EXPECT_EQ(prompt.questions, QStringList{u"Restore failed."_s});
    EXPECT_EQ(dir.read(u"notes.txt"_s), "replaced text");
}

TEST_F(PopupFixture, ExportWritesOnlyANameEndingInCsv)
{
    dir.write(u"b.txt"_s, "b");
    dir.write(u"A.txt"_s, "a");
    List({u"b.txt"_s, u"A.txt"_s});
    // The search folder's edit text is the folder the save chooser starts in.
    form.SearchDirectoryComboBox()->setEditText(dir.path());
    QStringList startFolders;
    QString chosen;
    Popup().SetSaveFileChooser([&](const QString &initialFolder) {
        startFolders << initialFolder;
        return chosen;
    });

    const QString csv = dir.write(u"results.csv"_s, "previous export");
    chosen = csv;
    Item(C::Export)->trigger();
    // An existing export is kept as results.~csv before the new file is written.
    EXPECT_EQ(dir.read(u"results.~csv"_s), "previous export");
    const std::vector<ResultRow> &rows = Rows().Rows();
    EXPECT_EQ(dir.read(u"results.csv"_s),
              ListViewCsv::Bytes(QList<ResultRow>(rows.begin(), rows.end()), true));
    EXPECT_TRUE(dir.read(u"results.csv"_s).startsWith("\"Name\",\"Details\",\"Size\""));

    // A .txt name, an upper-case .CSV and an empty name (a cancelled chooser) all write nothing
    // and ask nothing.
    for (const QString &name : {u"results.txt"_s, u"results.CSV"_s, QString()}) {
        chosen = name.isEmpty() ? name : dir.filePath(name);
        Item(C::Export)->trigger();
        EXPECT_FALSE(QFileInfo::exists(chosen)) << name.toStdString();
    }
    // Four exports so far, each starting the chooser in the search folder.
    EXPECT_EQ(startFolders, QStringList(4, dir.path()));
    EXPECT_TRUE(prompt.questions.isEmpty());

    // A file that cannot be written is said, not passed over.
    chosen = dir.filePath(u"missing/results.csv"_s);
    Item(C::Export)->trigger();
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.first().contains(dir.filePath(u"missing"_s)))
        << prompt.questions.first().toStdString();
    // A folder that does not exist makes the write fail; the error names that folder and is shown
    // with the error icon.
    EXPECT_EQ(prompt.lastIcon, PromptIcon::Error);
}

TEST(ExportSaveDialog, AsksForACsvFileInTheSearchFolder)
{
    TempDir dir;
    QFileDialog dialog;
    dialog.selectFile(u"old.csv"_s);
    // The name selected beforehand does not stop Configure from setting save mode, filters,
    // suffix, start folder and size grip.
    ExportSaveDialog::Configure(dialog, dir.path());
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), (QStringList{u"CSV files (*.csv)"_s, u"All files (*.*)"_s}));
    EXPECT_EQ(dialog.defaultSuffix(), u"csv"_s);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.directory().absolutePath(), dir.path());
    EXPECT_TRUE(dialog.isSizeGripEnabled());
}

TEST_F(PopupFixture, CheckCommandsSetTheMarksAndUpdateTheToolBar)
{
    List({u"1.txt"_s, u"2.txt"_s, u"3.txt"_s});
    const auto checked = [this] {
        QList<bool> marks;
        for (const ResultRow &row : Rows().Rows())
            marks << row.checked;
        return marks;
    };
    Select({0, 2});
    Item(C::Check)->trigger();
    EXPECT_EQ(checked(), (QList<bool>{true, false, true}));
    // The Delete tool button follows whether any row is checked.
    EXPECT_TRUE(form.DeleteToolButton()->isEnabled());
    Item(C::UncheckAll)->trigger();
    EXPECT_EQ(checked(), (QList<bool>{false, false, false}));
    EXPECT_FALSE(form.DeleteToolButton()->isEnabled());
    Item(C::CheckAll)->trigger();
    Select({1});
    // Only the selected row 1 loses its mark; rows 0 and 2 stay checked after Check All.
    Item(C::Uncheck)->trigger();
    EXPECT_EQ(checked(), (QList<bool>{true, false, true}));

    form.Options().PromptBeforeDeletingFiles = true;
    Item(C::Clear)->trigger();
    EXPECT_EQ(Rows().RowCount(), 0);
    EXPECT_FALSE(form.DeleteToolButton()->isEnabled());
    // After the list is cleared, Delete and Replace have nothing to act on and are disabled.
    EXPECT_FALSE(form.ReplaceToolButton()->isEnabled());
}

TEST_F(PopupFixture, PropertiesExploreDoubleClickAndEnterActOnTheSelectedFile)
{
    dir.write(u"a.txt"_s, "a");
    List({u"a.txt"_s});
    QSignalSpy properties(&Popup(), &ResultListPopup::propertiesRequested);
    QSignalSpy explore(&Popup(), &ResultListPopup::exploreRequested);

    Item(C::Properties)->trigger();
    Item(C::Explore)->trigger();
    // Without a selection, Properties and Explore emit nothing.
    EXPECT_EQ(properties.count() + explore.count(), 0);

    Select({0});
    Item(C::Explore)->trigger();
    ASSERT_EQ(explore.count(), 1);
    // Explore passes the file's folder with a trailing slash.
    EXPECT_EQ(explore.first().first().toString(), dir.path() + u'/');
    // A double-click is a press and a release, then a double-click and a release.
    QWidget *viewport = form.KelListView1()->viewport();
    const QPoint onRow = form.KelListView1()->visualRect(Rows().index(0, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, onRow);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, onRow);
    // The double-click shows properties, as the fixture leaves
    // HandleDoubleClicksAsPropertiesDisplay untouched.
    EXPECT_EQ(properties.count(), 1);
    PressKeyOnList(Qt::Key_Return);
    ASSERT_EQ(properties.count(), 2);
    EXPECT_EQ(properties.last().first().toString(), dir.filePath(u"a.txt"_s));

    // With no file manager on the dead bus, the pending calls fail; once they finish, the popup's
    // own ways run: the recorded folder opener and a properties dialog.
    EXPECT_TRUE(
        quarrix::test::WaitFor([this] { return Popup().FileManager().PendingCalls() == 0; }));
    EXPECT_EQ(openedFolders, QList<QUrl>{QUrl::fromLocalFile(dir.path() + u'/')});
    const auto windows = form.findChildren<FilePropertiesDialog *>();
    ASSERT_FALSE(windows.isEmpty());
    EXPECT_EQ(windows.first()->ValueOf(u"Name:"_s), u"a.txt"_s);
}

// Runs a step at the first question, as a user acting on the window while a long
// command waits for the answer, and answers it No; any later question gets Yes.
class StepPrompt : public Prompt
{
public:
    explicit StepPrompt(std::function<void()> step) : m_step(std::move(step)) {}
    int Ask(const QString &, PromptButtons, PromptIcon) override
    {
        if (!m_step)
            return mrYes;
        // The step is taken out before it runs, so it runs once and any question it raises
        // meanwhile is answered Yes.
        std::exchange(m_step, nullptr)();
        return mrNo;
    }

private:
    std::function<void()> m_step;
};

TEST_F(PopupFixture, RowsCannotBeRemovedUnderARunningCommand)
{
    for (const QString &name : {u"a.txt"_s, u"b.txt"_s})
        dir.write(name, "x");
    dir.write(u"b.~txt"_s, "backup");
    List({u"a.txt"_s, u"b.txt"_s});
    Select({1});
    OpenMenu();
    // The step runs while the delete command waits on its first question: the reopened menu must
    // disable the row-removing items, and calling their handlers directly must change nothing.
    StepPrompt during([this] {
        OpenMenu();
        for (const C command : {C::Restore, C::Delete, C::Clear})
            EXPECT_FALSE(Item(command)->isEnabled()) << Item(command)->objectName().toStdString();
        EXPECT_TRUE(Item(C::CopyLocation)->isEnabled());
        Popup().Delete1Click();
        Popup().Restore1Click();
        Popup().Clear1Click();
    });
    form.SetPrompt(&during);
    form.Options().PromptBeforeDeletingFiles = true;
    // Checking row 0 gives the toolbar's delete a file to ask about, so the step runs during that
    // question.
    Rows().SetChecked(0, true);
    form.DeleteToolButtonClick();
    // Both rows and all files are intact: the question about a.txt was answered No, and the
    // handlers called meanwhile did nothing.
    EXPECT_EQ(Rows().RowCount(), 2);
    EXPECT_EQ(dir.read(u"b.txt"_s), "x");
    EXPECT_EQ(dir.read(u"b.~txt"_s), "backup");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"a.txt"_s)));
    // The local prompt is destroyed at the end of the test, before the fixture's window, so the
    // window is given back the fixture's prompt.
    form.SetPrompt(&prompt);
}

TEST_F(PopupFixture, EnterOnAnEmptyListSearchesOnce)
{
    dir.write(u"a.txt"_s, "a");
    form.SearchDirectoryComboBox()->setEditText(dir.path());
    form.SearchMaskComboBox()->setEditText(u"*.*"_s);
    QSignalSpy finished(&form, &TForm1::SearchFinished);
    // Return on an empty list starts a search of the folder and mask set above.
    PressKeyOnList(Qt::Key_Return);
    ASSERT_TRUE(finished.wait(10000));
    // Processing pending events lets any second, queued search start, so a count of 1 shows only
    // one search ran.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(Rows().RowCount(), 1);
}

} // namespace
