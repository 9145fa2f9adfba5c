/*
 * Shows what a replace would change as coloured unified diffs in a read-only, unwrapped text view.
 * ShowPreview passes the paths to ReplacePreviews::Run with two callbacks: one turns a replaced
 * file's old and new bytes into diff text, the other appends that text, or a failed file's error,
 * through one cursor. AppendDiff splits the diff into lines, and LineFormat picks each line's look
 * from its prefix.
 */
#include "app/replacepreviewwindow.h"

#include "commands/replacepreviews.h"
#include "commands/unifieddiff.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

/// The look of one diff line, by how it begins.
QTextCharFormat LineFormat(QByteArrayView line)
{
    QTextCharFormat format;
    // File header lines are tested before single '-' or '+', or "---" would be coloured as a
    // removed line.
    if (line.startsWith("---") || line.startsWith("+++"))
        format.setFontWeight(QFont::Bold);
    else if (line.startsWith("@@"))
        format.setForeground(Qt::darkCyan);
    else if (line.startsWith('-'))
        format.setForeground(Qt::darkRed);
    else if (line.startsWith('+'))
        format.setForeground(Qt::darkGreen);
    return format;
}

// A last line without '\n' is still shown, and a trailing '\n' adds no empty line: "a\nb" and
// "a\nb\n" both give two lines.
void AppendDiff(QTextCursor &cursor, QByteArrayView diff)
{
    qsizetype start = 0;
    while (start < diff.size()) {
        qsizetype end = diff.indexOf('\n', start);
        if (end < 0)
            end = diff.size();
        const QByteArrayView line = diff.sliced(start, end - start);
        cursor.insertText(QString::fromUtf8(line) + u'\n', LineFormat(line));
        start = end + 1;
    }
}

// A UTF-16 file is shown by its text, as the command line shows it.
QByteArray ShownDiff(const QString &path, const ReplacePreview &preview)
{
    // A leading '/' is stripped from the label, so "/home/a.txt" is named "home/a.txt".
    return UnifiedDiff::Text(UnifiedDiff::ShownBytes(preview.oldBytes, preview.encoding),
                             UnifiedDiff::ShownBytes(preview.newBytes, preview.encoding),
                             QFile::encodeName(path.startsWith(u'/') ? path.mid(1) : path));
}

} // namespace

ReplacePreviewWindow::ReplacePreviewWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Preview Replace"_s);
    resize(800, 560);
    m_view = new QTextEdit(this);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QTextEdit::NoWrap);
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
}

void ReplacePreviewWindow::ShowPreview(const QStringList &paths, const QString &search,
                                       const QString &replace, bool caseSensitive)
{
    // Restored at the end of ShowPreview once the view is filled.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_view->clear();
    QTextCursor cursor(m_view->document());
    int changing = 0;
    ReplacePreviews::Run(
        paths, search, replace, caseSensitive,
        [&paths](qsizetype index, const ReplacePreview &preview) {
            return preview.outcome == ReplaceInFileResult::Replaced
                       ? ShownDiff(paths[index], preview)
                       : QByteArray();
        },
        [&](qsizetype index, const ReplacePreview &preview, const QByteArray &diff) {
            if (preview.outcome == ReplaceInFileResult::Replaced) {
                AppendDiff(cursor, diff);
                ++changing;
            } else if (!preview.error.isEmpty()) {
                // Error lines take the removed-line format, dark red.
                cursor.insertText(paths[index] + u": "_s + preview.error + u'\n', LineFormat("-"));
            }
            return true;
        });
    // Only files that would be replaced are counted; error lines do not count.
    if (changing == 0)
        cursor.insertText(u"No checked file would change."_s);
    // Scrolls back to the top after all text has been inserted.
    m_view->moveCursor(QTextCursor::Start);
    QApplication::restoreOverrideCursor();
}

} // namespace quarrix
