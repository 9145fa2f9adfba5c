#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace quarrix {

/// A window that shows a text file read-only, for files the desktop has no program for.
/// It deletes itself when closed.
class TPlainTextWindow : public QWidget
{
    Q_OBJECT

public:
    /// Opens a window on the file (encoding chosen by its byte-order mark); a file that
    /// cannot be read shows why instead.
    static TPlainTextWindow *Open(const QString &path, QWidget *parent);

    QPlainTextEdit *Memo() const { return m_memo; }

private:
    explicit TPlainTextWindow(QWidget *parent);

    QPlainTextEdit *m_memo = nullptr;
};

} // namespace quarrix
