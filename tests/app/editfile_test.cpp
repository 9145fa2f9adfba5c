#include "app/form1.h"
#include "app/form2.h"

#include "commands/resultrowfactory.h"
#include "editor/widgets/form3.h"
#include "listview/widgets/kellistview.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::ResultRow;
using quarrix::TForm1;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;

namespace {

// A main window listing one file, with hashes shown.
struct EditFileFixture : ::testing::Test
{
    EditFileFixture()
    {
        path = dir.write(u"notes.txt"_s, "first\n");
        form.SetPrompt(&prompt);
        form.Options().DisplayFileHash = true;
        ResultRow row;
        row.caption = u"notes.txt"_s;
        row.subItems[quarrix::siLocation] = QFileInfo(path).path();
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
        QTimer::singleShot(0, &form, [this, step] { step(*form.Form3()); });
    }

    TempDir dir;
    QString path;
    TForm1 form;
    ScriptedPrompt prompt;
};

void TypeAtEnd(quarrix::TForm3 &editor, const QString &text)
{
    QTextCursor cursor(editor.InternalEditorMemo()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

} // namespace

TEST_F(EditFileFixture, ClosingWithoutChangesLeavesTheHashAlone)
{
    form.SearchStringComboBox()->setEditText(u"irs"_s);
    WhenShown([](quarrix::TForm3 &editor) {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.FindSearchString1()->isEnabled());
        editor.Close1Click();
    });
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
    EXPECT_EQ(ShownHash(), quarrix::ResultRowFactory(form.Options()).HashText(path));
    EXPECT_NE(ShownHash(), u"stale"_s);
}

TEST_F(EditFileFixture, YesOnClosingWritesTheFileAndRefreshesTheHash)
{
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
    EXPECT_FALSE(form.EditFile(dir.mkdir(u"folder"_s)));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.first().startsWith(u"open "_s));
    EXPECT_FALSE(form.Form3()->isVisible());
}

TEST_F(EditFileFixture, WithTheInternalEditorOffNothingOpensHere)
{
    form.Options().UseInternalEditor = false;
    EXPECT_FALSE(form.EditFile(path));
    EXPECT_FALSE(form.Form3()->isVisible());
}

TEST_F(EditFileFixture, TheOptionsFontReachesTheEditor)
{
    QTimer::singleShot(0, &form, [this] {
        quarrix::TOptionsRecord options = form.Options();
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
