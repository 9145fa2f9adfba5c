#pragma once

#include "core/widgets/messageboxprompt.h"
#include "editor/buffersearch.h"
#include "editor/searchtarget.h"
#include "editor/widgets/findreplacedialog.h"

#include <QObject>
#include <QPointer>

#include <QPlainTextEdit>

namespace quarrix {

/// Find, find-again and replace for one QPlainTextEdit: it watches the keys typed into
/// the memo for its three shortcuts, runs the find or replace dialog and selects each
/// hit. The search itself is a BufferSearch over the memo's text.
class TKelMemoSearch : public QObject, private SearchTarget
{
    Q_OBJECT

public:
    explicit TKelMemoSearch(QObject *parent = nullptr);
    ~TKelMemoSearch() override;

    QPlainTextEdit *Memo() const { return m_memo; }
    /// Stops watching the previous memo and watches the new one (none with nullptr).
    void SetMemo(QPlainTextEdit *memo);
    /// Answers the messages and the replace question; by default message boxes, the
    /// question placed at the hit. Not owned; nullptr goes back to the message boxes.
    void SetPrompt(Prompt *prompt) { m_prompt = prompt; }

    BufferSearch &Engine() { return m_search; }
    const QString &SearchString() const { return m_search.SearchString(); }
    TFindOptions Options() const { return m_search.Options(); }
    void SetOptions(TFindOptions value) { m_search.SetOptions(value); }
    /// The current dialog, once a search has made one.
    TFindReplaceDialog *Dialog() const { return m_dialog; }

    /// Starts a find: with an empty text the find dialog opens, otherwise the text is
    /// looked for at once. Nothing without a memo.
    void Search(const QString &vsSearch);
    /// The same with the replace dialog.
    void Replace(const QString &vsSearch);
    /// Repeats the last find or replace step.
    void FindAgain();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Start(bool replace, const QString &vsSearch);
    void RunFromDialog(bool replace);
    void ReadDialog();

    QString Text() const override;
    bool HasText() const override;
    qsizetype SelectionStart() const override;
    qsizetype SelectionLength() const override;
    QString SelectedText() const override;
    void SelectHit(qsizetype start, qsizetype length) override;
    void MoveCaret(qsizetype position) override;
    void ReplaceSelection(const QString &text) override;
    void CloseDialog() override;
    Prompt &ResultPrompt(const QString &caption) override;
    Prompt &ReplacePrompt() override;

    BufferSearch m_search;
    QPointer<QPlainTextEdit> m_memo;
    QPointer<TFindReplaceDialog> m_dialog;
    MessageBoxPrompt m_boxes;
    Prompt *m_prompt = nullptr;
};

} // namespace quarrix
