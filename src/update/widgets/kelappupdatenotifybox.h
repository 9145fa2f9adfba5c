#pragma once

#include "about/documentopener.h"
#include "update/updatelist.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace quarrix {

/// The "New Version Available" dialog: the release notes (or the "Failed: " line of a
/// server's refusal), a button to open the page of the new version, Download (enabled
/// when the list names an installer) and OK.
class TKelAppUpdateNotifyBox : public QDialog
{
    Q_OBJECT

public:
    TKelAppUpdateNotifyBox(const TUpdateListEntry &entry, const QString &releaseNotes,
                           DocumentOpener opener, QWidget *parent = nullptr);

    /// What the update list publishes: the installer, the page, the version, the digests.
    const TUpdateListEntry &Entry() const { return m_entry; }

    // Controls, named as in the dialog's design.
    QPlainTextEdit *ReadmeMemo() const { return m_readme; }
    QPushButton *DownloadButton() const { return m_downloadButton; }
    QPushButton *OpenWebPageButton() const { return m_openWebPage; }
    QPushButton *OKButton() const { return m_ok; }

    /// Opens the page of the new version with the desktop's handler; the dialog stays.
    void OpenWebPageButtonClick();
    /// Asks for the download and closes the dialog.
    void DownloadButtonClick();

signals:
    void DownloadRequested(const quarrix::TUpdateListEntry &entry);

private:
    void CreateLayout();

    TUpdateListEntry m_entry;
    DocumentOpener m_opener;
    QPlainTextEdit *m_readme = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_openWebPage = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace quarrix
