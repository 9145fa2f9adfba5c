#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QTextEdit;

namespace quarrix {

/// "Preview Replace": a read-only view of what replacing would change in the given files,
/// each file that would change with its hunks, removed lines red and added lines green.
/// Nothing is written.
class ReplacePreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ReplacePreviewWindow(QWidget *parent = nullptr);

    /// Works out the previews of the files and shows their diffs (or why there is none).
    void ShowPreview(const QStringList &paths, const QString &search, const QString &replace,
                     bool caseSensitive);

    QTextEdit *View() const { return m_view; }

private:
    QTextEdit *m_view = nullptr;
};

} // namespace quarrix
