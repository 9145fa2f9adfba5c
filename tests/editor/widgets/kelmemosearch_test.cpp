/*
 * Checks TKelMemoSearch, which works on a QPlainTextEdit given with SetMemo and reports through a
 * prompt given with SetPrompt. It opens a find or replace dialog over the memo and handles keys
 * such as Ctrl+F and F3. The Fixture wires a CountingMemo, the search and a ScriptedPrompt, and
 * the memo's key count shows whether the search took a key before the memo saw it. The last test
 * checks where MessageBoxPrompt places a box next to a hit.
 */
#include "editor/widgets/kelmemosearch.h"

#include "core/widgets/messageboxprompt.h"
#include "editor/widgets/findreplacedialog.h"
#include "support/scriptedprompt.h"
#include "support/waitfor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::MessageBoxPrompt;
using quarrix::TKelMemoSearch;
using quarrix::test::ScriptedPrompt;

namespace {

// A memo that counts the keys that reach it, leaving out the modifier keys pressed with
// them.
class CountingMemo : public QPlainTextEdit
{
public:
    // QTest sends the Control press as its own event, so it is left out and a Ctrl+F that reaches
    // the memo counts as one key.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Control)
            ++keys;
        QPlainTextEdit::keyPressEvent(event);
    }
};

// Members are built in declaration order, so the memo exists before the search is pointed at it.
// They are destroyed in reverse, prompt and search before the memo.
struct Fixture
{
    explicit Fixture(const QString &text)
    {
        memo.setPlainText(text);
        search.SetMemo(&memo);
        search.SetPrompt(&prompt);
        memo.show();
    }

    qsizetype SelectionStart() const { return memo.textCursor().selectionStart(); }

    CountingMemo memo;
    TKelMemoSearch search;
    ScriptedPrompt prompt;
};

} // namespace

// Over an empty memo, Ctrl+F passes through to the memo and opens no dialog. Over text the search
// takes the key and opens a find dialog filled with the selected "beta".
TEST(KelMemoSearch, TheSearchKeyOpensTheDialogOnlyOverText)
{
    Fixture empty{QString()};
    QTest::keyClick(&empty.memo, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(empty.memo.keys, 1);
    EXPECT_EQ(empty.search.Dialog(), nullptr);

    Fixture filled(u"alpha beta"_s);
    QTextCursor selection = filled.memo.textCursor();
    selection.setPosition(6);
    selection.setPosition(10, QTextCursor::KeepAnchor);
    filled.memo.setTextCursor(selection);
    QTest::keyClick(&filled.memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(filled.memo.keys, 0);
    // The dialog appears only after the key event has been handled, so the test waits for it
    // instead of checking at once.
    ASSERT_TRUE(quarrix::test::WaitFor([&] { return filled.search.Dialog() != nullptr; }));
    EXPECT_TRUE(filled.search.Dialog()->isVisible());
    EXPECT_FALSE(filled.search.Dialog()->IsReplace());
    EXPECT_EQ(filled.search.Dialog()->FindText(), u"beta"_s);
    filled.search.Dialog()->close();
}

// Find next in the dialog selects the first "abc" and hides the dialog. Each F3 then moves on
// case-insensitively, to "ABC" at 4 and "abc" at 8. A fourth F3 reports no more instances and
// keeps the last hit selected, and no F3 reaches the memo.
TEST(KelMemoSearch, FindNextAndTheFindAgainKeyWalkTheHits)
{
    Fixture f(u"abc ABC abc"_s);
    f.search.Search(QString());
    ASSERT_NE(f.search.Dialog(), nullptr);
    f.search.Dialog()->FindEdit()->setText(u"abc"_s);
    f.search.Dialog()->FindNextButton()->click();
    EXPECT_EQ(f.SelectionStart(), 0);
    // The dialog hides after a search; F3 goes on in the memo.
    EXPECT_FALSE(f.search.Dialog()->isVisible());
    QTest::keyClick(&f.memo, Qt::Key_F3);
    EXPECT_EQ(f.SelectionStart(), 4);
    QTest::keyClick(&f.memo, Qt::Key_F3);
    EXPECT_EQ(f.SelectionStart(), 8);
    QTest::keyClick(&f.memo, Qt::Key_F3);
    EXPECT_EQ(f.prompt.questions, QStringList{u"No more instances of \"abc\" found."_s});
    EXPECT_EQ(f.memo.textCursor().selectedText(), u"abc"_s);
    EXPECT_EQ(f.SelectionStart(), 8);
    EXPECT_EQ(f.memo.keys, 0);
}

// With the replace count shown, replacing "a" by "b" reports 3 and makes one undo step per hit, so
// a single undo restores only the last "a".
TEST(KelMemoSearch, ReplaceAllMakesOneUndoableEditPerHit)
{
    Fixture f(u"aaa"_s);
    f.search.Engine().SetShowReplaceCount(true);
    f.search.Replace(QString());
    quarrix::TFindReplaceDialog *dialog = f.search.Dialog();
    ASSERT_TRUE(dialog->IsReplace());
    dialog->FindEdit()->setText(u"a"_s);
    dialog->ReplaceEdit()->setText(u"b"_s);
    dialog->ReplaceAllButton()->click();
    EXPECT_EQ(f.memo.toPlainText(), u"bbb"_s);
    EXPECT_EQ(f.prompt.questions, QStringList{u"Replaced 3 instances of \"a\"."_s});
    f.memo.undo();
    EXPECT_EQ(f.memo.toPlainText(), u"bba"_s);
}

// Hide flags hide their controls. A change made in the dialog flows back into Options even when
// the dialog is rejected, and the hide flags stay set.
TEST(KelMemoSearch, TheDialogShowsTheOptionsAndGivesThemBackWhenClosed)
{
    Fixture f(u"text"_s);
    f.search.SetOptions(quarrix::frDown | quarrix::frHideWholeWord | quarrix::frHideUpDown);
    f.search.Search(QString());
    quarrix::TFindReplaceDialog *dialog = f.search.Dialog();
    EXPECT_TRUE(dialog->WholeWordCheckBox()->isHidden());
    EXPECT_FALSE(dialog->MatchCaseCheckBox()->isHidden());
    // The Up button counts as hidden when it is hidden itself or sits in a hidden parent.
    EXPECT_TRUE(dialog->UpRadioButton()->isHidden() ||
                !dialog->UpRadioButton()->isVisibleTo(dialog));
    dialog->MatchCaseCheckBox()->setChecked(true);
    dialog->reject();
    EXPECT_TRUE(f.search.Options().testFlag(quarrix::frMatchCase));
    EXPECT_TRUE(f.search.Options().testFlag(quarrix::frHideWholeWord));
}

// Without SetMemo, Search and FindAgain do nothing and create no dialog.
TEST(KelMemoSearch, WithoutAMemoNothingHappens)
{
    TKelMemoSearch search;
    search.Search(u"x"_s);
    search.FindAgain();
    EXPECT_EQ(search.Dialog(), nullptr);
}

// The box goes below the hit, offset by the 16 passed in plus 5 more: y 200 gives 221. Near the
// right edge x is pulled in to 1000 - 300 = 700. Near the bottom the box goes above the hit, at
// 700 - 5 - 120 = 575.
TEST(MessageBoxPrompt, TheBoxGoesBelowTheHitAndStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize box(300, 120);
    struct Case
    {
        QPoint hit;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 200}, {100, 200 + 16 + 5}},
        {{900, 200}, {700, 221}},
        {{100, 700}, {100, 700 - 5 - 120}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageBoxPrompt::PositionAt(c.hit, 16, box, screen), c.expected)
            << c.hit.x() << "," << c.hit.y();
}
