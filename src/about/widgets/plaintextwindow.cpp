/*
 * Shows a text file in a read-only, unwrapped, fixed-pitch editor inside a top-level window that
 * deletes itself on close; Open creates, fills and shows that window in one step.
 */
#include "about/widgets/plaintextwindow.h"

#include "core/textfile.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {
constexpr QSize kDesignedSize(640, 480);
}

// Qt::Window makes this a separate window even though it has a parent, which still owns it.
TPlainTextWindow::TPlainTextWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo);
    resize(kDesignedSize);
}

TPlainTextWindow *TPlainTextWindow::Open(const QString &path, QWidget *parent)
{
    auto *window = new TPlainTextWindow(parent);
    window->setWindowTitle(QFileInfo(path).fileName());
    QString error;
    if (const std::optional<TextFileContent> content = TextFile::Read(path, &error))
        window->m_memo->setPlainText(content->lines.join(u'\n'));
    else
        window->m_memo->setPlainText(u"%1: %2"_s.arg(path, error));
    window->show();
    return window;
}

} // namespace quarrix
