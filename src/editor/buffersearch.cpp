/*
 * Searches the text of one SearchTarget and replaces within it. Start seeds the dialog from a
 * given text or the selection; FindStep and ReplaceStep each run Prepare, which picks a range from
 * the last position and calls FindOccurrence over the target's whole text. A changed search text
 * sets both positions to -1, so the range is the whole text; an unchanged one starts after the
 * selection (down) or ends before it (up). ReplaceStep repeats Prepare and ReplaceCurrentHit while
 * Replace All holds, and FindAgain reruns whichever step FMode records.
 */
#include "editor/buffersearch.h"

#include "core/prompt.h"
#include "editor/searchtarget.h"

#include <algorithm>
#include <functional>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

// Only ASCII digits, letters and '_' count, so any non-ASCII letter bounds a word as a space does.
bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
           u == u'_';
}

// Only a to z become A to Z: the search compares no other letters without case.
char16_t FoldAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

struct FoldedHash
{
    bool matchCase;
    std::size_t operator()(QChar c) const
    {
        return std::hash<char16_t>()(matchCase ? c.unicode() : FoldAscii(c.unicode()));
    }
};

struct FoldedEqual
{
    bool matchCase;
    bool operator()(QChar a, QChar b) const
    {
        return matchCase ? a == b : FoldAscii(a.unicode()) == FoldAscii(b.unicode());
    }
};

// The text's ends count as non-word characters: "cat" at 0 in "cat x" stands alone, but in "cat_x"
// it does not, since '_' follows.
bool StandsAlone(QStringView text, qsizetype position, qsizetype length)
{
    const bool wordBefore = position > 0 && IsWordChar(text[position - 1]);
    const bool wordAfter = position + length < text.size() && IsWordChar(text[position + length]);
    return !wordBefore && !wordAfter;
}

// Hash and equality fold case the same way, so the Horspool skip table treats 'a' and 'A' as one
// character; a search that reaches `to` gives -1.
qsizetype FirstIn(QStringView text, QStringView needle, qsizetype from, qsizetype to,
                  bool matchCase)
{
    const std::boyer_moore_horspool_searcher searcher(
        needle.begin(), needle.end(), FoldedHash{matchCase}, FoldedEqual{matchCase});
    const auto hit = std::search(text.begin() + from, text.begin() + to, searcher);
    return hit == text.begin() + to ? -1 : qsizetype(hit - text.begin());
}

// The reversed needle is searched in the reversed range, so the first reverse hit is the last
// forward one, and base() is its end. For "abab" and "ab" over [0, 4), base() is 4 and the start
// is 4 - 2 = 2.
qsizetype LastIn(QStringView text, QStringView needle, qsizetype from, qsizetype to, bool matchCase)
{
    const std::boyer_moore_horspool_searcher searcher(
        needle.rbegin(), needle.rend(), FoldedHash{matchCase}, FoldedEqual{matchCase});
    const auto first = std::make_reverse_iterator(text.begin() + to);
    const auto last = std::make_reverse_iterator(text.begin() + from);
    const auto hit = std::search(first, last, searcher);
    return hit == last ? -1 : qsizetype(hit.base() - text.begin()) - needle.size();
}

} // namespace

qsizetype BufferSearch::FindOccurrence(QStringView text, QStringView needle, qsizetype from,
                                       qsizetype to, bool down, bool matchCase, bool wholeWord)
{
    // `to` is clamped to at least `from`, so a reversed range becomes empty rather than negative.
    from = std::clamp<qsizetype>(from, 0, text.size());
    to = std::clamp<qsizetype>(to, from, text.size());
    if (needle.isEmpty())
        return -1;
    // Each rejected whole-word hit narrows the range past it, so the loop ends once the range is
    // shorter than the needle.
    while (to - from >= needle.size()) {
        const qsizetype hit = down ? FirstIn(text, needle, from, to, matchCase)
                                   : LastIn(text, needle, from, to, matchCase);
        if (hit < 0 || !wholeWord || StandsAlone(text, hit, needle.size()))
            return hit;
        // A hit inside a word is passed over with all its characters.
        if (down)
            from = hit + needle.size();
        else
            to = hit;
    }
    return -1;
}

BufferSearch::KeyAction BufferSearch::ActionForKey(quint16 shortCut, bool textEmpty) const
{
    if (shortCut == 0)
        return KeyAction::None;
    if (shortCut == FFindSeq && !textEmpty)
        return KeyAction::Search;
    if (shortCut == FReplaceSeq && !textEmpty)
        return KeyAction::Replace;
    if (shortCut == FNextSeq && !FSearchString.isEmpty())
        return KeyAction::FindAgain;
    return KeyAction::None;
}

bool BufferSearch::Start(bool replace, const QString &vsSearch)
{
    // A cleared search string makes the next Prepare treat the dialog's text as new, so the first
    // step covers the whole text.
    FSearchString.clear();
    FIncludeReplace = replace;
    FReplaceAll = false;
    m_dialog = DialogState{};
    m_dialog.options = FOptions;
    FNumReplace = 0;
    if (!vsSearch.isEmpty()) {
        m_dialog.findText = vsSearch;
    } else if (m_target.SelectionLength() > 0) {
        m_dialog.findText = m_target.SelectedText();
    }
    if (vsSearch.isEmpty())
        return true;
    if (replace)
        ReplaceStep();
    else
        FindStep();
    return false;
}

void BufferSearch::Prepare()
{
    const bool down = m_dialog.options.testFlag(frDown);
    // Replace All is read from the options only when the search text changes; repeated steps with
    // the same text keep it.
    if (m_dialog.findText != FSearchString) {
        FCurrentPos = -1;
        FOldPos = -1;
        FSearchString = m_dialog.findText;
        FReplaceAll = m_dialog.options.testFlag(frReplaceAll);
    } else {
        // With a selection at 10 of length 3, a downward search covers [13, end) and an upward one
        // [0, 10).
        FOldPos = m_target.SelectionStart() + (down ? m_target.SelectionLength() : 0);
    }
    const QString text = m_target.Text();
    const qsizetype from = down && FOldPos >= 0 ? FOldPos : 0;
    const qsizetype to = !down && FOldPos >= 0 ? FOldPos : text.size();
    FCurrentPos =
        FindOccurrence(text, FSearchString, from, to, down, m_dialog.options.testFlag(frMatchCase),
                       m_dialog.options.testFlag(frWholeWord));
    // Closing also copies the dialog's options into FOptions through DialogClosed.
    if (FCloseAfter)
        CloseDialog();
}

void BufferSearch::CloseDialog()
{
    m_target.CloseDialog();
    DialogClosed();
}

void BufferSearch::ReportNothingFound(const QString &caption)
{
    // FOldPos of -1 means the whole text was searched for a new text, so nothing was found at all
    // rather than nothing more.
    const QString text = FOldPos == -1 ? u"Search string \"%1\" not found."_s.arg(FSearchString)
                                       : u"No more instances of \"%1\" found."_s.arg(FSearchString);
    m_target.ResultPrompt(caption).Ask(text, PromptButton::Ok, PromptIcon::Information);
}

void BufferSearch::FindStep()
{
    FMode = fmFind;
    Prepare();
    if (FCurrentPos >= 0)
        m_target.SelectHit(FCurrentPos, FSearchString.size());
    else
        ReportNothingFound(u"Search Results"_s);
}

// False only when the prompt gets an answer other than Yes, No or Yes to All; the cleared search
// string and FNumReplace of -1 then stop the loop and suppress the count.
bool BufferSearch::ReplaceCurrentHit()
{
    const qsizetype length = FSearchString.size();
    m_target.SelectHit(FCurrentPos, length);
    if (FPromptReplace) {
        const int answer = m_target.ReplacePrompt().Ask(u"Replace current text?"_s,
                                                        PromptButton::Yes | PromptButton::No |
                                                            PromptButton::YesToAll);
        if (answer == mrNo) {
            // Past the hit in the search's direction, so the next step does not meet it
            // again.
            const bool down = m_dialog.options.testFlag(frDown);
            m_target.MoveCaret(down ? FCurrentPos + length : FCurrentPos);
            return true;
        }
        if (answer == mrYesToAll) {
            // Prompting stays off after this, for later replaces too, until SetPromptReplace turns
            // it on.
            FPromptReplace = false;
            FReplaceAll = true;
        } else if (answer != mrYes) {
            FSearchString.clear();
            FNumReplace = -1;
            return false;
        }
    }
    m_target.ReplaceSelection(m_dialog.replaceText);
    FCurrentPos = m_target.SelectionStart() + m_target.SelectionLength();
    ++FNumReplace;
    // Start resets the count, so this closes the dialog only after the first replacement of a
    // search.
    if (FCloseAfter && FNumReplace == 1)
        CloseDialog();
    return true;
}

void BufferSearch::ReplaceStep()
{
    // The count is reported only for a run that began with no replacements, not after earlier
    // single Replace clicks.
    const int startCount = FNumReplace;
    for (;;) {
        FMode = fmReplace;
        Prepare();
        if (FCurrentPos < 0)
            break;
        if (!ReplaceCurrentHit() || !FReplaceAll)
            return;
    }
    // Reached only when Prepare finds nothing: without Replace All, or with nothing replaced, that
    // is reported as nothing found.
    if (FNumReplace == 0 || !FReplaceAll) {
        ReportNothingFound(u"Replace Results"_s);
    } else if (startCount == 0 && FShowReplaceCount && FNumReplace != -1) {
        m_target.ResultPrompt(u"Replace Results"_s)
            .Ask(u"Replaced %1 instances of \"%2\"."_s.arg(QString::number(FNumReplace),
                                                           FSearchString),
                 PromptButton::Ok, PromptIcon::Information);
    }
}

void BufferSearch::FindAgain()
{
    // Both positions are -1 before any search and after a new search text that found nothing; then
    // there is nothing to repeat.
    if (!m_target.HasText() || (FCurrentPos == -1 && FOldPos == -1))
        return;
    if (FMode == fmReplace)
        ReplaceStep();
    else
        FindStep();
}

} // namespace quarrix
