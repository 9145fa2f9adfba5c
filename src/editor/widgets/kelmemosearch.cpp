/*
 * Connects one plain text edit to a BufferSearch. An event filter on the memo turns the search's
 * shortcut keys into find, replace or find-again. The class itself is the search's SearchTarget:
 * it gives the search the memo's text and selection, and it carries out the search's selections
 * and replacements. Find and replace run through a TFindReplaceDialog that is built anew on each
 * start. Its fields are copied into the search's dialog state before every step and when it
 * closes. Messages and the replace confirmation go to a Prompt set by the caller, or else to
 * message boxes over the memo's window.
 */
#include "editor/widgets/kelmemosearch.h"

#include "editor/keyshortcut.h"
#include "editor/widgets/findreplacedialog.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

// The search is handed this object as the SearchTarget it works on; the message boxes start
// without a parent, which ResultPrompt and ReplacePrompt set from the memo's window.
TKelMemoSearch::TKelMemoSearch(QObject *parent) : QObject(parent), m_search(*this), m_boxes(nullptr)
{}

TKelMemoSearch::~TKelMemoSearch()
{
    // Takes the event filter off a memo that still exists.
    SetMemo(nullptr);
    // A dialog that was already destroyed leaves the QPointer null, and deleting null does
    // nothing.
    delete m_dialog.data();
}

void TKelMemoSearch::SetMemo(QPlainTextEdit *memo)
{
    // Setting the same memo again returns early, so the filter is never installed twice.
    if (memo == m_memo)
        return;
    if (m_memo)
        m_memo->removeEventFilter(this);
    m_memo = memo;
    if (m_memo)
        m_memo->installEventFilter(this);
}

bool TKelMemoSearch::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    // The type first: the memo's own destruction passes through here, when the pointer
    // may no longer be read as a text edit.
    if (!key || watched != m_memo)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    // The key and modifiers go to the search together with whether the memo is empty.
    const BufferSearch::KeyAction action =
        m_search.ActionForKey(KeyShortCut::Of(keyEvent->key(), keyEvent->modifiers()), !HasText());
    if (action == BufferSearch::KeyAction::None)
        return QObject::eventFilter(watched, event);
    // The key is the search's: no shortcut of the window takes it first.
    event->accept();
    // Accepting the override only claims the key; the action runs on the KeyPress that follows, so
    // each press acts once.
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    switch (action) {
    case BufferSearch::KeyAction::Search:
        // The dialog opens once the events pending at the key press are handled.
        QTimer::singleShot(0, this, [this] { Search(QString()); });
        break;
    case BufferSearch::KeyAction::Replace:
        QTimer::singleShot(0, this, [this] { Replace(QString()); });
        break;
    case BufferSearch::KeyAction::FindAgain:
        // Unlike the dialog actions, a repeat step runs at once.
        FindAgain();
        break;
    case BufferSearch::KeyAction::None:
        break;
    }
    return true;
}

void TKelMemoSearch::Search(const QString &vsSearch)
{
    Start(false, vsSearch);
}

void TKelMemoSearch::Replace(const QString &vsSearch)
{
    Start(true, vsSearch);
}

void TKelMemoSearch::FindAgain()
{
    if (m_memo)
        m_search.FindAgain();
}

void TKelMemoSearch::Start(bool replace, const QString &vsSearch)
{
    if (!m_memo)
        return;
    // Each start builds a fresh dialog in the chosen mode; the previous one is deleted later, from
    // the event loop.
    if (m_dialog)
        m_dialog->deleteLater();
    m_dialog = new TFindReplaceDialog(replace, m_memo->window());
    connect(m_dialog, &TFindReplaceDialog::Find, this, [this] { RunFromDialog(false); });
    connect(m_dialog, &TFindReplaceDialog::Replace, this, [this] { RunFromDialog(true); });
    // Closing copies the dialog's fields back before the search is told, so the next start or
    // FindAgain sees what was typed last.
    connect(m_dialog, &QDialog::rejected, this, [this] {
        ReadDialog();
        m_search.DialogClosed();
    });
    // The search decides whether the dialog appears; its text and options are written into the
    // dialog either way, so a later show matches the search's state.
    const bool show = m_search.Start(replace, vsSearch);
    m_dialog->SetOptions(m_search.Dialog().options);
    m_dialog->SetFindText(m_search.Dialog().findText);
    if (show)
        m_dialog->show();
}

void TKelMemoSearch::ReadDialog()
{
    BufferSearch::DialogState &state = m_search.Dialog();
    state.findText = m_dialog->FindText();
    state.replaceText = m_dialog->ReplaceText();
    state.options = m_dialog->Options();
}

void TKelMemoSearch::RunFromDialog(bool replace)
{
    // Each step first copies the dialog's fields, so edits made since the last button press take
    // effect.
    ReadDialog();
    if (replace)
        m_search.ReplaceStep();
    else
        m_search.FindStep();
}

QString TKelMemoSearch::Text() const
{
    // The raw text has one character per position, a block separator included.
    return m_memo->document()->toRawText();
}

bool TKelMemoSearch::HasText() const
{
    // No memo counts as no text.
    return m_memo && !m_memo->document()->isEmpty();
}

qsizetype TKelMemoSearch::SelectionStart() const
{
    return m_memo->textCursor().selectionStart();
}

qsizetype TKelMemoSearch::SelectionLength() const
{
    const QTextCursor cursor = m_memo->textCursor();
    // Zero when nothing is selected, since both ends are then the cursor position.
    return cursor.selectionEnd() - cursor.selectionStart();
}

QString TKelMemoSearch::SelectedText() const
{
    return m_memo->textCursor().selectedText();
}

void TKelMemoSearch::SelectHit(qsizetype start, qsizetype length)
{
    QTextCursor cursor = m_memo->textCursor();
    // Anchor at the start and position at the end, so the hit is selected forward; focus and
    // scrolling then bring it into view even while the dialog had focus.
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->setFocus();
    m_memo->ensureCursorVisible();
}

void TKelMemoSearch::MoveCaret(qsizetype position)
{
    QTextCursor cursor = m_memo->textCursor();
    cursor.setPosition(int(position));
    m_memo->setTextCursor(cursor);
}

void TKelMemoSearch::ReplaceSelection(const QString &text)
{
    QTextCursor cursor = m_memo->textCursor();
    // Inserting drops the selection, so the new text is selected again from the old start:
    // replacing a three-letter hit at 10 with "tiger" leaves 10 to 15 selected.
    const int start = cursor.selectionStart();
    cursor.insertText(text);
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
}

void TKelMemoSearch::CloseDialog()
{
    // The dialog is only hidden; it lives until the next start or the destructor deletes it.
    if (m_dialog)
        m_dialog->hide();
}

Prompt &TKelMemoSearch::ResultPrompt(const QString &caption)
{
    // A prompt set by SetPrompt takes the place of the message boxes.
    if (m_prompt)
        return *m_prompt;
    m_boxes.SetParent(m_memo->window());
    m_boxes.SetCaption(caption);
    // Result messages have no anchor, so they do not appear at an earlier replace hit.
    m_boxes.SetAnchor(std::nullopt);
    return m_boxes;
}

Prompt &TKelMemoSearch::ReplacePrompt()
{
    if (m_prompt)
        return *m_prompt;
    // The confirmation is placed at the start of the hit: the cursor rectangle of that position,
    // mapped from the viewport to global coordinates, with the window font's line height.
    QTextCursor hit = m_memo->textCursor();
    hit.setPosition(hit.selectionStart());
    const QRect line = m_memo->cursorRect(hit);
    const QFontMetrics metrics(m_memo->window()->font());
    m_boxes.SetParent(m_memo->window());
    m_boxes.SetCaption(u"Confirm"_s);
    m_boxes.SetAnchor(m_memo->viewport()->mapToGlobal(line.topLeft()), metrics.height());
    return m_boxes;
}

} // namespace quarrix
