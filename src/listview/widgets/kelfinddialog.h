#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace quarrix {

/// The modeless find dialog of the result list: the text to find, "Find Next" and
/// "Cancel", nothing else (no case, whole-word or direction choices).
class TKelFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TKelFindDialog(QWidget *parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString &text);

    QLineEdit *TextEdit() const { return m_text; }
    QPushButton *FindNextButton() const { return m_findNext; }
    QPushButton *CancelButton() const { return m_cancel; }

signals:
    /// The user asked for the next row holding the text.
    void FindNextRequested();

private:
    QLineEdit *m_text;
    QPushButton *m_findNext;
    QPushButton *m_cancel;
};

} // namespace quarrix
