/*
 * Drives the editor window TForm3 through its menu handlers and its text control to check saving,
 * closing, prompts, searching and stored settings. Each test builds the window with NewForm, which
 * hands it the fixture's store and a ScriptedPrompt that answers questions in the listed order and
 * records them. The test then opens a TempDir file with Open, types into the control, and clicks
 * Save1 or Close1. Results are read from the file bytes, the window's visibility and modal result,
 * and the questions, buttons and icon the prompt recorded.
 */
#include "editor/widgets/form3.h"

#include "editor/widgets/kelmemosearch.h"
#include "settings/controlstatetext.h"
#include "settings/storefixture.h"
#include "support/scriptedprompt.h"
#include "support/tempdir.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::TForm3;
using quarrix::test::ScriptedPrompt;
using quarrix::test::TempDir;

namespace {

// StoreTest supplies m_store. m_prompt outlives every form a test makes, and each NewForm call
// replaces its script, so answers left over from an earlier form are dropped.
class Form3Test : public quarrix::test::StoreTest
{
protected:
    // A window made as the program makes it, answering from the script.
    std::unique_ptr<TForm3> NewForm(QList<int> answers = {})
    {
        m_prompt = ScriptedPrompt(std::move(answers));
        // The form receives the store at construction, so settings such as placement and font are
        // read before SetPrompt. The prompt must be set before any open or close that may ask a
        // question.
        auto form = std::make_unique<TForm3>(m_store);
        form->SetPrompt(&m_prompt);
        return form;
    }

    void Open(TForm3 &form, const QString &path, const QString &searchString = {})
    {
        // The third argument carries the main window's match-case switch; tests pass false unless
        // they check case matching. The window is shown afterwards so that later visibility checks
        // after Close1Click mean something.
        ASSERT_TRUE(form.OpenFile(path, searchString, false).Succeeded());
        form.show();
    }

    static void TypeAtEnd(TForm3 &form, const QString &text)
    {
        // Inserting through a QTextCursor edits the document as typing would and sets its modified
        // flag, so saving and closing see a change.
        QTextCursor cursor(form.InternalEditorMemo()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    TempDir m_files;
    ScriptedPrompt m_prompt;
};

} // namespace

// Save1Click on an unchanged window must rewrite each file byte for byte. The cases include NUL
// and invalid UTF-8, a UTF-16 file with an odd last byte, and a file long enough to be joined.
TEST_F(Form3Test, FilesSavedUnchangedStayByteIdentical)
{
    const QByteArray cases[] = {
        "one\ntwo\n",
        "dos\r\nunix\nmixed\r\n\r\nend",
        QByteArray("NUL\0 and bad UTF-8 \xff\xc3(\n\xe2\x80\xa9 and\xc2\xa0nbsp\n", 36),
        QByteArray("\xFF\xFEh\x00\r\x00i\x00\x41", 9),
        // Enough lines to be given to the control several to a block.
        QByteArray("many\r\n").repeated(quarrix::EditorFile::kJoinedLinesFrom) + "end",
    };
    // One form opens every case in turn, so reopening must replace all state left by the previous
    // file.
    auto form = NewForm();
    for (const QByteArray &bytes : cases) {
        const QString path = m_files.write(u"file.txt"_s, bytes);
        Open(*form, path);
        EXPECT_TRUE(form->Save1Click());
        EXPECT_EQ(m_files.read(u"file.txt"_s), bytes);
    }
}

TEST_F(Form3Test, AnEditedUtf16BigEndianFileKeepsItsEncodingAndMark)
{
    // The mark and big-endian order survive an edit: the typed U+00E9 is written as the two bytes
    // 00 E9 after the existing text.
    const QString path = m_files.write(u"be.txt"_s, QByteArray("\xFE\xFF\x00h\x00i\x00\n", 8));
    auto form = NewForm();
    Open(*form, path);
    EXPECT_EQ(form->InternalEditorMemo()->toPlainText(), u"hi\n"_s);
    TypeAtEnd(*form, u"\u00E9"_s);
    ASSERT_TRUE(form->Save1Click());
    EXPECT_EQ(m_files.read(u"be.txt"_s), QByteArray("\xFE\xFF\x00h\x00i\x00\n\x00\xE9", 10));
}

TEST_F(Form3Test, NewLinesTakeTheFileFirstBreak)
{
    const QString path = m_files.write(u"crlf.txt"_s, "a\r\nb\nc");
    auto form = NewForm();
    Open(*form, path);
    // Block 1 is "b". The "\n" typed after it makes a new block that takes the file's first break,
    // CR LF, while "b" keeps its LF. The line typed at the end gives "c" a CR LF, and "last" ends
    // without a break.
    QTextCursor cursor(form->InternalEditorMemo()->document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(u"\nnew"_s);
    TypeAtEnd(*form, u"\nlast"_s);
    ASSERT_TRUE(form->Save1Click());
    EXPECT_EQ(m_files.read(u"crlf.txt"_s), "a\r\nb\nnew\r\nc\r\nlast");
}

// The file has kJoinedLinesFrom CR LF lines, enough to be joined. Down puts the cursor at the
// start of the second line, and both the typed LF and the Shift+Return line separator save as CR
// LF.
TEST_F(Form3Test, LinesTypedIntoAFileOfManyLinesTakeItsBreak)
{
    const QByteArray line = "line\r\n";
    const QString path =
        m_files.write(u"log.txt"_s, line.repeated(quarrix::EditorFile::kJoinedLinesFrom));
    auto form = NewForm();
    Open(*form, path);
    QTextCursor cursor(form->InternalEditorMemo()->document());
    cursor.movePosition(QTextCursor::Down);
    cursor.insertText(u"a\nb"_s);
    // The moved cursor must be set back on the control, or the key clicks would type at the
    // control's own cursor position.
    form->InternalEditorMemo()->setTextCursor(cursor);
    QTest::keyClick(form->InternalEditorMemo(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form->InternalEditorMemo(), Qt::Key_C);
    ASSERT_TRUE(form->Save1Click());
    EXPECT_EQ(m_files.read(u"log.txt"_s),
              line + "a\r\nb\r\nc" + line.repeated(quarrix::EditorFile::kJoinedLinesFrom - 1));
}

// An unchanged window closes without a question and sets the result to mrNo, meaning no save
// happened.
TEST_F(Form3Test, ClosingWithoutChangesAsksNothingAndReportsNoSave)
{
    const QString path = m_files.write(u"a.txt"_s, "text\n");
    auto form = NewForm();
    Open(*form, path);
    form->Close1Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), quarrix::mrNo);
    EXPECT_TRUE(m_prompt.questions.isEmpty());
}

// After a save the window keeps SavedMark, so Close1Click reports mrYes without asking; the next
// Open clears the mark.
TEST_F(Form3Test, SaveThenCloseReportsTheFileSaved)
{
    const QString path = m_files.write(u"a.txt"_s, "text\n");
    auto form = NewForm();
    Open(*form, path);
    TypeAtEnd(*form, u"more"_s);
    ASSERT_TRUE(form->Save1Click());
    EXPECT_TRUE(form->SavedMark());
    form->Close1Click();
    EXPECT_EQ(form->result(), quarrix::mrYes);
    EXPECT_TRUE(m_prompt.questions.isEmpty());
    EXPECT_EQ(m_files.read(u"a.txt"_s), "text\nmore");

    // Opening the next file clears the mark.
    Open(*form, path);
    EXPECT_FALSE(form->SavedMark());
}

// The script answers Cancel, then No, then Yes. Cancel keeps the window open, and No closes it
// with mrNo and leaves the file alone. After a reopen and another edit, Yes writes the text and
// closes with mrYes.
TEST_F(Form3Test, ClosingAChangedTextAsksAndYesWritesNoKeepsCancelStays)
{
    const QString path = m_files.write(u"a.txt"_s, "old\n");
    auto form = NewForm({quarrix::mrCancel, quarrix::mrNo, quarrix::mrYes});
    Open(*form, path);
    TypeAtEnd(*form, u"x"_s);
    form->Close1Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(m_prompt.questions, QStringList{u"Do you want to save the file?"_s});
    EXPECT_EQ(m_prompt.lastButtons, quarrix::PromptButton::Yes | quarrix::PromptButton::No |
                                        quarrix::PromptButton::Cancel);
    form->Close1Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), quarrix::mrNo);
    EXPECT_EQ(m_files.read(u"a.txt"_s), "old\n");

    Open(*form, path);
    TypeAtEnd(*form, u"x"_s);
    form->Close1Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), quarrix::mrYes);
    EXPECT_EQ(m_files.read(u"a.txt"_s), "old\nx");
}

// Opening a missing path right after a UTF-16 LE file shows an empty document and names the path
// in the status text. Saving then writes the new text with the earlier file's mark and byte order.
TEST_F(Form3Test, ADeletedFileOpensEmptyAndSaveWritesItInTheLastEncoding)
{
    auto form = NewForm();
    Open(*form, m_files.write(u"le.txt"_s, "\xFF\xFEz\x00"));
    const QString gone = m_files.filePath(u"gone.txt"_s);
    Open(*form, gone);
    EXPECT_TRUE(form->InternalEditorMemo()->document()->isEmpty());
    EXPECT_EQ(form->StatusText(), gone);
    TypeAtEnd(*form, u"new"_s);
    ASSERT_TRUE(form->Save1Click());
    EXPECT_EQ(m_files.read(u"gone.txt"_s), QByteArray("\xFF\xFEn\x00\x65\x00w\x00", 8));
}

// The Yes answer tries to save into a read-only file. The failure arrives as a second question
// with an error icon, and the window stays open with the typed text still marked modified.
TEST_F(Form3Test, AFailedSaveOnClosingKeepsTheWindowOpenWithTheText)
{
    const QString path = m_files.write(u"locked.txt"_s, "keep\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    auto form = NewForm({quarrix::mrYes});
    Open(*form, path);
    TypeAtEnd(*form, u"lost?"_s);
    form->Close1Click();
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(m_prompt.questions.size(), 2);
    EXPECT_TRUE(m_prompt.questions[1].startsWith(u"save "_s + path + u": "_s));
    EXPECT_EQ(m_prompt.lastIcon, quarrix::PromptIcon::Error);
    EXPECT_EQ(form->InternalEditorMemo()->toPlainText(), u"keep\nlost?"_s);
    EXPECT_TRUE(form->InternalEditorMemo()->document()->isModified());
    EXPECT_FALSE(form->Save1Click());
    EXPECT_EQ(m_files.read(u"locked.txt"_s), "keep\n");
    // Clearing the modified flag lets the final Close1Click close without another question.
    form->InternalEditorMemo()->document()->setModified(false);
    form->Close1Click();
}

// For a directory, EditFile returns false and shows no window, after one prompt whose text begins
// with "open " and the path.
TEST_F(Form3Test, AFileThatCannotBeReadShowsTheErrorAndNoWindow)
{
    auto form = NewForm();
    const QString folder = m_files.mkdir(u"folder"_s);
    EXPECT_FALSE(form->EditFile(folder, QString(), false));
    EXPECT_FALSE(form->isVisible());
    ASSERT_EQ(m_prompt.questions.size(), 1);
    EXPECT_TRUE(m_prompt.questions.first().startsWith(u"open "_s + folder));
}

// A file one byte over kLargeFileBytes, made by resize without writing text, triggers a size
// question before opening. Answering No makes EditFile return false, shows no window and leaves
// the status text empty.
TEST_F(Form3Test, ALargeFileOpensOnlyWhenTheUserAgrees)
{
    const QString path = m_files.filePath(u"large.txt"_s);
    QFile large(path);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(TForm3::kLargeFileBytes + 1));
    large.close();
    auto form = NewForm({quarrix::mrNo});
    EXPECT_FALSE(form->EditFile(path, QString(), false));
    ASSERT_EQ(m_prompt.questions.size(), 1);
    EXPECT_TRUE(m_prompt.questions.first().startsWith(u"\""_s + path + u"\" holds 20 MB"_s));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->StatusText(), QString());
}

// EditFile runs the window modally and returns only after it closes. The edit, save and close are
// therefore queued on a zero-delay timer that fires inside the modal loop, and the return value
// reports the save.
TEST_F(Form3Test, EditFileShowsTheWindowModallyAndReturnsWhetherSaved)
{
    const QString path = m_files.write(u"a.txt"_s, "abc\n");
    auto form = NewForm();
    QTimer::singleShot(0, form.get(), [&] {
        EXPECT_TRUE(form->isModal());
        TypeAtEnd(*form, u"d"_s);
        form->Save1Click();
        form->Close1Click();
    });
    EXPECT_TRUE(form->EditFile(path, QString(), false));
    EXPECT_EQ(m_files.read(u"a.txt"_s), "abc\nd");
}

// With no file open, the popup disables Save1 and Find1. With a file and a search string, the
// commands are enabled and FindSearchString1 selects "Two" at offset 4. Copying takes the whole
// text but keeps the selection, Clear1 empties the document and marks it modified, and an empty
// document disables Clear1.
TEST_F(Form3Test, PopupCommandsAndTheirEnabling)
{
    auto form = NewForm();
    form->InternalEditorPopupMenuPopup();
    EXPECT_FALSE(form->Save1()->isEnabled());
    EXPECT_FALSE(form->Find1()->isEnabled());

    const QString path = m_files.write(u"a.txt"_s, "one Two one two\n");
    Open(*form, path, u"two"_s);
    form->InternalEditorPopupMenuPopup();
    EXPECT_TRUE(form->Save1()->isEnabled());
    EXPECT_TRUE(form->Find1()->isEnabled());
    EXPECT_TRUE(form->CopyToClipboard1()->isEnabled());
    EXPECT_TRUE(form->FindSearchString1()->isEnabled());

    // The main window's case switch was off: the first "Two" is the first hit.
    form->FindSearchString1Click();
    QTextCursor hit = form->InternalEditorMemo()->textCursor();
    EXPECT_EQ(hit.selectionStart(), 4);
    EXPECT_EQ(hit.selectedText(), u"Two"_s);

    form->CopyToClipboard1Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"one Two one two\n"_s);
    EXPECT_EQ(form->InternalEditorMemo()->textCursor().selectionStart(), 4);
    EXPECT_EQ(form->InternalEditorMemo()->textCursor().selectedText(), u"Two"_s);

    form->Clear1Click();
    EXPECT_TRUE(form->InternalEditorMemo()->document()->isEmpty());
    EXPECT_TRUE(form->InternalEditorMemo()->document()->isModified());
    form->InternalEditorPopupMenuPopup();
    EXPECT_FALSE(form->Clear1()->isEnabled());

    // Reopening with an empty search string disables FindSearchString1.
    Open(*form, path, QString());
    EXPECT_FALSE(form->FindSearchString1()->isEnabled());
    form->Close1Click();
}

// With the switch on, the search options hold frMatchCase as well as frDown, so the lowercase
// "two" at offset 4 is found instead of "Two" at 0.
TEST_F(Form3Test, MatchCaseFollowsTheMainWindowSwitchOnOpening)
{
    const QString path = m_files.write(u"a.txt"_s, "Two two\n");
    auto form = NewForm();
    ASSERT_TRUE(form->OpenFile(path, u"two"_s, true).Succeeded());
    EXPECT_TRUE(form->InternalEditorKelMemoSearch()->Options().testFlag(quarrix::frMatchCase));
    EXPECT_TRUE(form->InternalEditorKelMemoSearch()->Options().testFlag(quarrix::frDown));
    form->FindSearchString1Click();
    EXPECT_EQ(form->InternalEditorMemo()->textCursor().selectionStart(), 4);
}

// The inner block destroys the first form, and the second form must come up with its geometry, so
// placement has to reach the store by then. The font is read from the store key "Options\\Font".
TEST_F(Form3Test, PlacementAndFontComeFromTheStore)
{
    {
        auto form = NewForm();
        form->setGeometry(40, 50, 500, 300);
    }
    m_store.SetFont(u"Options\\Font"_s, quarrix::TFontInfo{u"DejaVu Sans Mono"_s, 14, true});
    auto form = NewForm();
    EXPECT_EQ(form->geometry(), QRect(40, 50, 500, 300));
    EXPECT_EQ(form->windowTitle(), u"Internal Editor"_s);
    const QFont font = form->InternalEditorMemo()->font();
    EXPECT_EQ(font.family(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(form->InternalEditorMemo()->lineWrapMode(), QPlainTextEdit::NoWrap);

    // ApplyFontText takes a font's text form; the text made from only a family and a size turns
    // bold off.
    form->ApplyFontText(quarrix::TControlStateText::FontText({u"DejaVu Serif"_s, 9}));
    EXPECT_EQ(form->InternalEditorMemo()->font().family(), u"DejaVu Serif"_s);
    EXPECT_FALSE(form->InternalEditorMemo()->font().bold());
}
