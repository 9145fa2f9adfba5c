/*
 * Shows the release notes of a newer version read-only, with three buttons. Download emits
 * DownloadRequested with the list entry and accepts the dialog. Open Web Page hands the entry's
 * page address to the injected opener and leaves the dialog open, and OK accepts. The entry is
 * copied in at construction, and the buttons work from that copy.
 */
#include "update/widgets/kelappupdatenotifybox.h"

#include "core/exception.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quarrix {

TKelAppUpdateNotifyBox::TKelAppUpdateNotifyBox(const TUpdateListEntry &entry,
                                               const QString &releaseNotes, DocumentOpener opener,
                                               QWidget *parent)
    : QDialog(parent), m_entry(entry), m_opener(std::move(opener))
{
    setWindowTitle(u"New Version Available"_s);
    m_readme = new QPlainTextEdit(releaseNotes, this);
    m_readme->setReadOnly(true);
    m_readme->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_readme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = m_readme->palette();
    // The notes take the palette's button colour as their background instead of the usual editing
    // colour.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_readme->setPalette(palette);
    m_downloadButton = new QPushButton(u"Download"_s, this);
    // Download is enabled only when the entry has an installer address.
    m_downloadButton->setEnabled(!m_entry.DownloadFileURL.isEmpty());
    m_openWebPage = new QPushButton(u"Open Web Page"_s, this);
    m_ok = new QPushButton(u"OK"_s, this);
    m_ok->setDefault(true);
    CreateLayout();

    connect(m_downloadButton, &QPushButton::clicked, this,
            &TKelAppUpdateNotifyBox::DownloadButtonClick);
    connect(m_openWebPage, &QPushButton::clicked, this,
            &TKelAppUpdateNotifyBox::OpenWebPageButtonClick);
    // Escape rejects the dialog; both OK and Escape end it the same way.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TKelAppUpdateNotifyBox::CreateLayout()
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_downloadButton);
    buttons->addWidget(m_openWebPage);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_readme, 1);
    layout->addLayout(buttons);
    resize(560, 400);
}

void TKelAppUpdateNotifyBox::OpenWebPageButtonClick()
{
    // An empty UpdatePageURL still reaches the opener, as an empty QUrl.
    IgnoreResult(m_opener(QUrl(m_entry.UpdatePageURL)),
                 "a page the desktop cannot open leaves the dialog as it is");
}

void TKelAppUpdateNotifyBox::DownloadButtonClick()
{
    // The signal goes out before accept: TUpdateCommand's NotifyClosed, which runs on finished,
    // then finds the download box already made and does not end the check.
    emit DownloadRequested(m_entry);
    accept();
}

} // namespace quarrix
