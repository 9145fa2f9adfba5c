/*
 * Decides, for a key seen by an application-wide filter, whether it is an editing key aimed at an
 * editable text field of a given window. Accepting the ShortcutOverride event makes Qt deliver the
 * key to the field as an ordinary key press instead of triggering a window shortcut.
 */
#include "app/editingkeyguard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quarrix {

namespace {

// The keys with which a text field edits or moves through its text on this platform.
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::DeleteCompleteLine,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::SelectAll,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
};

// Returns false for read-only line edits, spin boxes and text editors, for combo boxes that are
// not editable, and for any other object, so their shortcuts go through.
bool IsEditableTextField(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object))
        return !line->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(object))
        return combo->isEditable();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(object))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(object))
        return !text->isReadOnly();
    // QPlainTextEdit does not derive from QTextEdit, so it needs its own test.
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return !plain->isReadOnly();
    return false;
}

bool IsEditingKey(const QKeyEvent &key)
{
    // matches() compares against the platform's binding for each standard key, so Ctrl+Del counts
    // as an editing key wherever DeleteEndOfWord is bound to it.
    for (const QKeySequence::StandardKey editing : kEditingKeys) {
        if (key.matches(editing))
            return true;
    }
    return false;
}

} // namespace

bool EditingKeyGuard::ClaimsKey(const QWidget *window, QObject *watched, QEvent *event)
{
    const auto *widget = qobject_cast<const QWidget *>(watched);
    // Only ShortcutOverride is claimed; the KeyPress that follows is left to the field itself.
    if (event->type() != QEvent::ShortcutOverride || !widget || widget->window() != window ||
        !IsEditableTextField(widget))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!IsEditingKey(*key))
        return false;
    key->accept();
    return true;
}

} // namespace quarrix
