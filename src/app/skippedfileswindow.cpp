#include "app/skippedfileswindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

SkippedFilesWindow::SkippedFilesWindow(const std::vector<SkippedFile> &files, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Files Not Searched"_s);
    resize(720, 360);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({u"Path"_s, u"Reason"_s});
    for (const SkippedFile &file : files)
        new QTreeWidgetItem(m_list, {file.path, file.reason});
    m_list->header()->resizeSection(0, 460);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copy = buttons->addButton(u"Copy to Clipboard"_s, QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &SkippedFilesWindow::CopyToClipboard);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

QString SkippedFilesWindow::ListText() const
{
    QString text;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        text += item->text(0) + u'\t' + item->text(1) + u'\n';
    }
    return text;
}

void SkippedFilesWindow::CopyToClipboard() const
{
    QApplication::clipboard()->setText(ListText());
}

} // namespace quarrix
