/*
 * Tests TForm1::EditFile, both with the internal editor TForm3 and with an external editor
 * program. The fixture lists one file whose hash cell holds "stale", so any refresh of the hash is
 * visible. The internal editor runs inside EditFile, so WhenShown queues each step on a zero timer
 * that fires once the editor's event loop runs. EditFile returns true after the file is saved or
 * the external editor has started, and false when nothing was written or started. The scripted
 * prompt records every question asked.
 */
#include "app/form1.h"
#include "app/form2.h"
#include "app/resultlistpopup.h"

#include "commands/resultrowfactory.h"
#include "editor/widgets/form3.h"
#include "listview/widgets/kellistview.h"
#include "platform/codepage.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"
#include "support/waitfor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::TForm1;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;
using quarrix::test::WaitFor;

namespace {

// A main window listing one file, with hashes shown.
struct EditFileFixture : ::testing::Test
{
    EditFileFixture()
    {
        path = dir.write(u"notes.txt"_s, "first\n");
        form.SetPrompt(&prompt);
        // The hash column is turned on so that EditFile has a hash to refresh.
        form.Options().DisplayFileHash = true;
        ResultRow row;
        row.caption = u"notes.txt"_s;
        row.subItems[quarrix::siLocation] = QFileInfo(path).path();
        // "stale" marks the hash cell, so a changed value proves the row was refreshed.
        row.subItems[quarrix::siHash] = u"stale"_s;
        form.KelListView1()->Items().AppendRow(row);
    }

    QString ShownHash() const
    {
        return form.KelListView1()->Items().RowAt(0).subItems[quarrix::siHash];
    }

    // Runs `step` in the editor once it is shown.
    void WhenShown(const std::function<void(quarrix::TForm3 &)> &step)
    {
        // The timer fires inside the editor's event loop, after EditFile has shown it. The form is
        // the context object, so the step is dropped if the form is gone.
        QTimer::singleShot(0, &form, [this, step] { step(*form.Form3()); });
    }

    TempDir dir;
    QString path;
    TForm1 form;
    ScriptedPrompt prompt;
};

void TypeAtEnd(quarrix::TForm3 &editor, const QString &text)
{
    // Inserting through a cursor on the document edits it as typing would, so the editor sees
    // unsaved changes.
    QTextCursor cursor(editor.InternalEditorMemo()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

TEST_F(EditFileFixture, ClosingWithoutChangesLeavesTheHashAlone)
{
    // "irs" occurs in "first", so the editor opens with Find enabled.
    form.SearchStringComboBox()->setEditText(u"irs"_s);
    WhenShown([](quarrix::TForm3 &editor) {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.FindSearchString1()->isEnabled());
        editor.Close1Click();
    });
    // Closing without changes writes nothing, refreshes nothing and asks no question.
    EXPECT_FALSE(form.EditFile(path));
    EXPECT_EQ(ShownHash(), u"stale"_s);
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(EditFileFixture, SavingRefreshesTheRowHash)
{
    WhenShown([](quarrix::TForm3 &editor) {
        TypeAtEnd(editor, u"second\n"_s);
        editor.Save1Click();
        editor.Close1Click();
    });
    EXPECT_TRUE(form.EditFile(path));
    EXPECT_EQ(dir.read(u"notes.txt"_s), "first\nsecond\n");
    // The expected hash is computed with the same options the window uses.
    EXPECT_EQ(ShownHash(), quarrix::ResultRowFactory(form.Options()).HashText(path));
    EXPECT_NE(ShownHash(), u"stale"_s);
}

TEST_F(EditFileFixture, YesOnClosingWritesTheFileAndRefreshesTheHash)
{
    // The prompt answers Yes to the save question asked when modified text is closed.
    prompt = ScriptedPrompt({quarrix::mrYes});
    WhenShown([](quarrix::TForm3 &editor) {
        TypeAtEnd(editor, u"more"_s);
        editor.close();
    });
    EXPECT_TRUE(form.EditFile(path));
    EXPECT_EQ(prompt.questions, QStringList{u"Do you want to save the file?"_s});
    EXPECT_EQ(dir.read(u"notes.txt"_s), "first\nmore");
    EXPECT_NE(ShownHash(), u"stale"_s);
}

TEST_F(EditFileFixture, AnUnreadableFileShowsItsErrorAndNoEditor)
{
    // A folder cannot be opened as a file. One message beginning "open " is shown, and the editor
    // never appears.
    EXPECT_FALSE(form.EditFile(dir.mkdir(u"folder"_s)));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.first().startsWith(u"open "_s));
    EXPECT_FALSE(form.Form3()->isVisible());
}

// The external editor gets the file's path as one argument, byte for byte, whatever
// blanks, quotes or non-UTF-8 bytes the name holds; the Hash is taken again at its start.
TEST_F(EditFileFixture, WithTheInternalEditorOffTheEditorProgramGetsThePathAsOneArgument)
{
    // The script writes its argument count and then each argument on its own line to a temporary
    // file, then renames it. The rename means WaitFor never sees a half-written .args file.
    const QString editor = dir.write(
        u"editor"_s,
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$0.args\"\n");
    ASSERT_TRUE(
        QFile::setPermissions(editor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The name holds a blank, double quotes and a single 0xE9 byte, which is not valid UTF-8 on
    // its own.
    const QByteArray name = QFile::encodeName(dir.path()) + "/my \"caf\xe9\" notes.txt";
    // Raw POSIX calls create the file so its name keeps these exact bytes.
    ASSERT_EQ(::close(::open(name.constData(), O_WRONLY | O_CREAT, 0600)), 0);
    form.Options().UseInternalEditor = false;
    form.Options().EditorPath = editor;

    // Edit in the result list's menu, on the selected row.
    form.KelListView1()->selectionModel()->select(form.KelListView1()->Items().index(0, 0),
                                                  QItemSelectionModel::Select |
                                                      QItemSelectionModel::Rows);
    // Edit in the popup menu acts on the selected row. The hash is taken again as soon as the
    // external editor starts, and the internal editor stays hidden.
    form.PopupMenu1()->Item(quarrix::PopupCommand::Edit)->trigger();
    EXPECT_FALSE(form.Form3()->isVisible());
    EXPECT_EQ(ShownHash(), quarrix::ResultRowFactory(form.Options()).HashText(path));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(editor + u".args"_s); }));
    EXPECT_EQ(dir.read(u"editor.args"_s), "1\n" + QFile::encodeName(path) + "\n");

    ASSERT_TRUE(QFile::remove(editor + u".args"_s));
    // AnsiDecode turns the raw bytes into a QString. The editor must then receive exactly the
    // original bytes back as one argument.
    const QString oddPath = quarrix::platform::AnsiDecode(name);
    EXPECT_TRUE(form.EditFile(oddPath));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(editor + u".args"_s); }));
    EXPECT_EQ(dir.read(u"editor.args"_s), "1\n" + name + "\n");
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(EditFileFixture, AnEditorThatCannotStartIsSaid)
{
    form.Options().UseInternalEditor = false;
    // An editor path that does not exist gives one message naming it, and the hash stays
    // untouched.
    form.Options().EditorPath = dir.filePath(u"no-such-editor"_s);
    EXPECT_FALSE(form.EditFile(path));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.first().contains(u"no-such-editor"_s));
    EXPECT_EQ(ShownHash(), u"stale"_s);
}

TEST_F(EditFileFixture, TheOptionsFontReachesTheEditor)
{
    // The options dialog runs inside OptionsToolButtonClick, so the change and accept are queued
    // to run once it is showing.
    QTimer::singleShot(0, &form, [this] {
        quarrix::TOptionsRecord options = form.Options();
        // The font text lists the family, the point size, a style list and a colour, as the
        // options store it.
        options.Font = u"\"DejaVu Serif\", 13, [Italic], [clWindowText]"_s;
        form.Form2()->ShowOptions(options);
        form.Form2()->accept();
    });
    form.OptionsToolButtonClick();
    const QFont font = form.Form3()->InternalEditorMemo()->font();
    EXPECT_EQ(font.family(), u"DejaVu Serif"_s);
    EXPECT_EQ(font.pointSize(), 13);
    EXPECT_TRUE(font.italic());
}
