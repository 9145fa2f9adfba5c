#pragma once

#include "editor/findoptions.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quarrix {

/// The modeless find dialog (find text, match case, whole word, up or down; Find Next
/// and Cancel) and, with `replace`, the replace dialog (find and replace texts, match
/// case, whole word; Find Next, Replace, Replace All and Cancel). The options hide or
/// disable its switches and say which button was pressed last.
class TFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    TFindReplaceDialog(bool replace, QWidget *parent);

    bool IsReplace() const { return m_replace; }
    QString FindText() const;
    void SetFindText(const QString &text);
    QString ReplaceText() const;
    /// The options with the switches' states and the last button pressed.
    TFindOptions Options() const;
    void SetOptions(TFindOptions options);

    QLineEdit *FindEdit() const { return m_find; }
    QLineEdit *ReplaceEdit() const { return m_replaceText; }
    QCheckBox *MatchCaseCheckBox() const { return m_matchCase; }
    QCheckBox *WholeWordCheckBox() const { return m_wholeWord; }
    QRadioButton *UpRadioButton() const { return m_up; }
    QRadioButton *DownRadioButton() const { return m_down; }
    QPushButton *FindNextButton() const { return m_findNext; }
    QPushButton *ReplaceButton() const { return m_replaceButton; }
    QPushButton *ReplaceAllButton() const { return m_replaceAll; }

signals:
    /// Find Next was pressed.
    void Find();
    /// Replace or Replace All was pressed.
    void Replace();

private:
    void Press(TFindOption button);
    void UpdateButtons();

    bool m_replace;
    TFindOptions m_options;
    QLineEdit *m_find;
    QLineEdit *m_replaceText = nullptr;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QRadioButton *m_up;
    QRadioButton *m_down;
    QPushButton *m_findNext;
    QPushButton *m_replaceButton = nullptr;
    QPushButton *m_replaceAll = nullptr;
};

} // namespace quarrix
