#pragma once

#include <QString>

namespace quarrix {

class Prompt;

/// The text control a BufferSearch works on, seen as text and positions: one position
/// per UTF-16 code unit, a line break counting as one.
class SearchTarget
{
public:
    virtual ~SearchTarget() = default;

    virtual QString Text() const = 0;
    virtual bool HasText() const = 0;
    virtual qsizetype SelectionStart() const = 0;
    virtual qsizetype SelectionLength() const = 0;
    virtual QString SelectedText() const = 0;
    /// Selects a hit and shows it: the control takes the focus and scrolls to it.
    virtual void SelectHit(qsizetype start, qsizetype length) = 0;
    /// Puts the caret at a position without a selection.
    virtual void MoveCaret(qsizetype position) = 0;
    /// Replaces the selection by the text as one undoable edit and selects what it put in.
    virtual void ReplaceSelection(const QString &text) = 0;
    /// Hides the find or replace dialog (it keeps its texts and options).
    virtual void CloseDialog() = 0;
    /// The prompt that shows a result message under the given caption.
    virtual Prompt &ResultPrompt(const QString &caption) = 0;
    /// The prompt that asks whether to replace the selected hit, placed at the hit.
    virtual Prompt &ReplacePrompt() = 0;
};

} // namespace quarrix
