/*
 * Tests BufferSearch through a SearchTarget that keeps the text and selection in plain fields and
 * hands out scripted prompts. Each test can then check where the selection lands, what messages
 * appeared under which caption, and how the text changed. BufferSearch reads the text and
 * selection from the target, selects hits, replaces selections and asks its questions through the
 * target's prompts. A test starts a search or a replace with Start, fills the dialog fields for a
 * replace, then drives ReplaceStep, FindAgain and the key mapping.
 */
#include "editor/buffersearch.h"

#include "editor/keyshortcut.h"
#include "editor/searchtarget.h"
#include "support/scriptedprompt.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using quarrix::BufferSearch;
using quarrix::KeyShortCut;
using quarrix::Prompt;
using quarrix::test::ScriptedPrompt;

namespace {

// A text control as plain text and a selection; it records the captions of the result
// messages and how often the dialog was closed.
class FakeTarget : public quarrix::SearchTarget
{
public:
    explicit FakeTarget(QString text) : text(std::move(text)) {}

    QString Text() const override { return text; }
    bool HasText() const override { return !text.isEmpty(); }
    qsizetype SelectionStart() const override { return start; }
    qsizetype SelectionLength() const override { return length; }
    QString SelectedText() const override { return text.mid(start, length); }
    // Only start and length change; MoveCaret reuses this with length zero.
    void SelectHit(qsizetype hitStart, qsizetype hitLength) override
    {
        start = hitStart;
        length = hitLength;
    }
    void MoveCaret(qsizetype position) override { SelectHit(position, 0); }
    // The selection then covers the new text from the same start, and every call counts as one
    // edit.
    void ReplaceSelection(const QString &replacement) override
    {
        text.replace(start, length, replacement);
        ++edits;
        length = replacement.size();
    }
    void CloseDialog() override { ++closed; }
    // Each request records its caption, and all of them share one scripted prompt, so tests can
    // count result messages and see which step showed them.
    Prompt &ResultPrompt(const QString &caption) override
    {
        captions.append(caption);
        return results;
    }
    // Questions before each replacement go to a separate prompt, so their answers are scripted
    // apart from the result messages.
    Prompt &ReplacePrompt() override { return question; }

    QString text;
    qsizetype start = 0;
    qsizetype length = 0;
    int edits = 0;
    int closed = 0;
    QStringList captions;
    ScriptedPrompt results;
    ScriptedPrompt question;
};

} // namespace

TEST(BufferSearch, FindAgainWalksTheHitsThenSaysNoMoreAndKeepsTheLastSelection)
{
    FakeTarget target(u"abc ABC abc"_s);
    BufferSearch search(target);
    // Given a search text, Start searches at once and returns false; the first hit, at 0, is
    // selected.
    EXPECT_FALSE(search.Start(false, u"abc"_s));
    EXPECT_EQ(target.start, 0);
    EXPECT_EQ(target.length, 3);
    search.FindAgain();
    EXPECT_EQ(target.start, 4);
    search.FindAgain();
    EXPECT_EQ(target.start, 8);
    EXPECT_TRUE(target.results.questions.isEmpty());
    // Nothing follows the hit at 8, so the message appears and the selection stays on that last
    // hit.
    search.FindAgain();
    EXPECT_EQ(target.results.questions, QStringList{u"No more instances of \"abc\" found."_s});
    EXPECT_EQ(target.captions, QStringList{u"Search Results"_s});
    EXPECT_EQ(target.start, 8);
    EXPECT_EQ(target.length, 3);
    // After the miss CurrentPos is -1 and OldPos is 11, the end of the last hit (8 + 3).
    EXPECT_EQ(search.CurrentPos(), -1);
    EXPECT_EQ(search.OldPos(), 11);
}

TEST(BufferSearch, MatchCaseSkipsOtherCasesAndOnlyAsciiLettersFoldWithout)
{
    FakeTarget target(u"abc ABC abc"_s);
    BufferSearch search(target);
    // SetOptions replaces all flags, and without frDown the search runs upward, as a later test
    // shows, so frDown is given again.
    search.SetOptions(quarrix::frDown | quarrix::frMatchCase);
    search.Start(false, u"abc"_s);
    EXPECT_EQ(target.start, 0);
    search.FindAgain();
    // "ABC" at 4 differs in case and is skipped.
    EXPECT_EQ(target.start, 8);

    // Without match case only a-z and A-Z are one: é and É stay apart.
    FakeTarget accented(u"\u00E9t\u00E9 \u00C9T\u00C9"_s);
    BufferSearch folded(accented);
    // Only the exact "ÉTÉ" at 4 matches, because é and É do not fold; the next needle finds "été"
    // at 0, because T and t do.
    folded.Start(false, u"\u00C9T\u00C9"_s);
    EXPECT_EQ(accented.start, 4);
    folded.Start(false, u"\u00E9T\u00E9"_s);
    EXPECT_EQ(accented.start, 0);
}

TEST(BufferSearch, WholeWordSkipsHitsInsideWords)
{
    FakeTarget target(u"concat cat"_s);
    BufferSearch search(target);
    search.SetOptions(quarrix::frDown | quarrix::frWholeWord);
    // The "cat" inside "concat" at 3 is rejected, so the hit is the word at 7.
    search.Start(false, u"cat"_s);
    EXPECT_EQ(target.start, 7);

    struct Case
    {
        const char16_t *text;
        const char16_t *needle;
        bool down;
        qsizetype expected;
    };
    // "_" joins a word but "-" does not; upward searches skip "cat9" and "xcat"; é before "cat"
    // does not make it part of a word; in "catcat" neither half stands alone, so there is no hit.
    const Case cases[] = {
        {u"cat_ cat", u"cat", true, 5},  {u"a-cat-b", u"cat", true, 2},
        {u"cat cat9", u"cat", false, 0}, {u"cat xcat", u"cat", false, 0},
        {u"\u00E9cat", u"cat", true, 1}, {u"catcat", u"cat", true, -1},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The range is the whole text, and -1 means no hit.
        EXPECT_EQ(BufferSearch::FindOccurrence(text, QString::fromUtf16(c.needle), 0, text.size(),
                                               c.down, false, true),
                  c.expected)
            << text.toStdString() << (c.down ? " down" : " up");
    }
}

TEST(BufferSearch, WholeWordLooksAtTheCharactersBesideTheKeptPart)
{
    // A search that goes on from a selection inside a word still sees that word.
    FakeTarget target(u"concat cat"_s);
    BufferSearch search(target);
    search.SetOptions(quarrix::frDown | quarrix::frWholeWord);
    search.Start(false, u"cat"_s);
    // Searching on from 3 meets the "cat" at 3, which must still be rejected because of the "n"
    // before it, outside the part searched.
    target.SelectHit(0, 3);
    search.FindAgain();
    EXPECT_EQ(target.start, 7);
}

TEST(BufferSearch, ANewSearchStartsAtTheStartOrTheEndWhereverTheCaretIs)
{
    FakeTarget target(u"one two one two"_s);
    BufferSearch search(target);
    // The caret at 9 does not matter: a downward search begins at 0 and finds "two" at 4.
    target.MoveCaret(9);
    search.Start(false, u"two"_s);
    EXPECT_EQ(target.start, 4);

    search.SetOptions({});
    target.MoveCaret(2);
    search.Start(false, u"one"_s);
    // With no direction flag the search runs upward from the end, so the "one" at 8 comes first.
    EXPECT_EQ(target.start, 8);
    search.FindAgain();
    EXPECT_EQ(target.start, 0);
    search.FindAgain();
    EXPECT_EQ(target.results.questions, QStringList{u"No more instances of \"one\" found."_s});
}

TEST(BufferSearch, ATextGivenBeatsTheSelectionWhichOnlyFillsAnEmptyDialog)
{
    FakeTarget target(u"alpha beta alpha"_s);
    BufferSearch search(target);
    target.SelectHit(6, 4);
    // A given text wins over the selected "beta", and the search runs at once.
    EXPECT_FALSE(search.Start(false, u"alpha"_s));
    EXPECT_EQ(search.Dialog().findText, u"alpha"_s);
    EXPECT_EQ(target.start, 0);

    target.SelectHit(6, 4);
    // With no text the selection fills the dialog and Start returns true without searching, so
    // SearchString stays empty and the selection is left where it was.
    EXPECT_TRUE(search.Start(false, QString()));
    EXPECT_EQ(search.Dialog().findText, u"beta"_s);
    EXPECT_EQ(search.SearchString(), QString());
    EXPECT_EQ(target.start, 6);
}

TEST(BufferSearch, NothingFoundSaysNotFoundWithTheCaptionOfTheStep)
{
    FakeTarget target(u"abc"_s);
    BufferSearch search(target);
    search.Start(false, u"xyz"_s);
    // The replace form gives the same message under its own caption; both messages offer only Ok.
    search.Start(true, u"xyz"_s);
    EXPECT_EQ(target.results.questions, (QStringList{u"Search string \"xyz\" not found."_s,
                                                     u"Search string \"xyz\" not found."_s}));
    EXPECT_EQ(target.captions, (QStringList{u"Search Results"_s, u"Replace Results"_s}));
    EXPECT_EQ(target.results.lastButtons, quarrix::PromptButtons(quarrix::PromptButton::Ok));
}

TEST(BufferSearch, ReplaceAllReplacesEveryHitAsOneEditEachAndCountsThem)
{
    FakeTarget target(u"aaa"_s);
    BufferSearch search(target);
    search.SetShowReplaceCount(true);
    // A replace with no text only prepares the dialog; ReplaceStep uses the fields set next.
    ASSERT_TRUE(search.Start(true, QString()));
    search.Dialog().findText = u"a"_s;
    search.Dialog().replaceText = u"b"_s;
    search.Dialog().options |= quarrix::frReplaceAll;
    search.ReplaceStep();
    EXPECT_EQ(target.text, u"bbb"_s);
    // Each hit is replaced by its own ReplaceSelection call.
    EXPECT_EQ(target.edits, 3);
    EXPECT_EQ(search.NumReplace(), 3);
    EXPECT_EQ(target.results.questions, QStringList{u"Replaced 3 instances of \"a\"."_s});
    EXPECT_EQ(target.captions, QStringList{u"Replace Results"_s});
    // The dialog is hidden once, after the first search.
    EXPECT_GE(target.closed, 1);
}

TEST(BufferSearch, ReplaceOneByOneSaysNoMoreAtTheEnd)
{
    FakeTarget target(u"a-a"_s);
    BufferSearch search(target);
    search.Start(true, QString());
    search.Dialog().findText = u"a"_s;
    search.Dialog().replaceText = u"xy"_s;
    // Without frReplaceAll one step replaces only the first hit; CurrentPos 2 is just past the
    // two-unit replacement.
    search.ReplaceStep();
    EXPECT_EQ(target.text, u"xy-a"_s);
    EXPECT_EQ(search.CurrentPos(), 2);
    // FindAgain goes on with the replace and changes the "a" now at 3.
    search.FindAgain();
    EXPECT_EQ(target.text, u"xy-xy"_s);
    search.FindAgain();
    EXPECT_EQ(target.results.questions, QStringList{u"No more instances of \"a\" found."_s});
}

TEST(BufferSearch, ThePromptAnswersReplaceSkipReplaceTheRestOrStop)
{
    FakeTarget target(u"a a a a"_s);
    // Replace the first hit, skip the second, then replace the third and all the rest without
    // asking again, which gives three questions.
    target.question = ScriptedPrompt({quarrix::mrYes, quarrix::mrNo, quarrix::mrYesToAll});
    BufferSearch search(target);
    search.SetPromptReplace(true);
    search.SetShowReplaceCount(true);
    search.Start(true, QString());
    search.Dialog().findText = u"a"_s;
    search.Dialog().replaceText = u"b"_s;
    search.Dialog().options |= quarrix::frReplaceAll;
    search.ReplaceStep();
    EXPECT_EQ(target.text, u"b a b b"_s);
    EXPECT_EQ(target.question.questions.size(), 3);
    EXPECT_EQ(target.question.questions.first(), u"Replace current text?"_s);
    EXPECT_EQ(target.question.lastButtons, quarrix::PromptButton::Yes | quarrix::PromptButton::No |
                                               quarrix::PromptButton::YesToAll);
    // Yes to all also turns off the search's own prompt setting.
    EXPECT_FALSE(search.PromptReplace());
    // The skipped hit is not counted, so three of the four hits were replaced.
    EXPECT_EQ(target.results.questions, QStringList{u"Replaced 3 instances of \"a\"."_s});

    // A question closed without a button ends the run at once, without a message.
    FakeTarget closed(u"a a"_s);
    BufferSearch stopped(closed);
    stopped.SetPromptReplace(true);
    stopped.Start(true, QString());
    stopped.Dialog().findText = u"a"_s;
    stopped.Dialog().options |= quarrix::frReplaceAll;
    stopped.ReplaceStep();
    EXPECT_EQ(closed.text, u"a a"_s);
    // A stopped run leaves -1 as the count and clears the search string.
    EXPECT_EQ(stopped.NumReplace(), -1);
    EXPECT_EQ(stopped.SearchString(), QString());
    EXPECT_TRUE(closed.results.questions.isEmpty());
}

TEST(BufferSearch, KeysNeedTextOrALastSearch)
{
    FakeTarget target(u"abc"_s);
    BufferSearch search(target);
    using Action = BufferSearch::KeyAction;
    const quint16 ctrlF = KeyShortCut::Of(Qt::Key_F, Qt::ControlModifier);
    const quint16 f3 = KeyShortCut::Of(Qt::Key_F3, Qt::NoModifier);
    // The expected codes fix how key and modifiers are packed; a modifier key pressed alone gives
    // 0.
    EXPECT_EQ(ctrlF, 0x4046);
    EXPECT_EQ(f3, 0x0072);
    EXPECT_EQ(KeyShortCut::Of(Qt::Key_R, Qt::ControlModifier), 0x4052);
    EXPECT_EQ(KeyShortCut::Of(Qt::Key_F3, Qt::ShiftModifier | Qt::AltModifier), 0xA072);
    EXPECT_EQ(KeyShortCut::Of(Qt::Key_Control, Qt::ControlModifier), 0);

    EXPECT_EQ(search.ActionForKey(ctrlF, false), Action::Search);
    // The same key gives no action when the second argument is true.
    EXPECT_EQ(search.ActionForKey(ctrlF, true), Action::None);
    EXPECT_EQ(search.ActionForKey(0x4052, false), Action::Replace);
    // Find again has no action until a search has been run.
    EXPECT_EQ(search.ActionForKey(f3, false), Action::None);
    search.Start(false, u"b"_s);
    EXPECT_EQ(search.ActionForKey(f3, false), Action::FindAgain);
    // Setting the replace key to 0 turns it off, and 0 itself never maps to an action.
    search.SetReplaceKey(0);
    EXPECT_EQ(search.ActionForKey(0, false), Action::None);
    EXPECT_EQ(search.ActionForKey(0x4052, false), Action::None);
}

TEST(BufferSearch, FindAgainWithoutASearchOrTextDoesNothing)
{
    FakeTarget target(u"abc"_s);
    BufferSearch search(target);
    // No search has run yet, so nothing is shown.
    search.FindAgain();
    target.text.clear();
    search.Start(false, u"b"_s);
    // With the text empty FindAgain shows nothing, so the only message comes from Start.
    search.FindAgain();
    EXPECT_EQ(target.results.questions, QStringList{u"Search string \"b\" not found."_s});
}
