#pragma once

#include "about/aboutboxcontent.h"
#include "about/documentopener.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quarrix {

class Prompt;

/// The About box: the program's icon, name, version, copyright, free text, author,
/// e-mail and web address (both open on a click), the physical memory and the system
/// line, the development tool's logo and OK. A double click on the icon opens the
/// release notes.
class TKelAboutBox : public QDialog
{
    Q_OBJECT

public:
    TKelAboutBox(const TAboutBoxContent &content, DocumentOpener opener, QWidget *parent = nullptr);

    /// Shows a box modally, first reporting through the prompt when the system did not
    /// tell its memory; true when it was closed with OK.
    static bool Run(const TAboutBoxContent &content, const DocumentOpener &opener, Prompt &prompt);

    // Controls, named as in the box's design.
    QLabel *ProgramIconImage() const { return m_icon; }
    QLabel *ApplicationLabel() const { return m_application; }
    QLabel *VersionLabel() const { return m_version; }
    QLabel *CopyrightLabel() const { return m_copyright; }
    QLabel *TextLabel() const { return m_text; }
    QLabel *AuthorLabel() const { return m_author; }
    QLabel *EmailLabel() const { return m_email; }
    QLabel *URLLabel() const { return m_url; }
    QLabel *PhysicalMemoryLabel() const { return m_memoryCaption; }
    QLabel *PhysMem() const { return m_memory; }
    QLabel *OSInfoLabel() const { return m_osInfo; }
    QLabel *WindowsLogoImage() const { return m_windowsLogo; }
    QLabel *ToolLogoImage() const { return m_toolLogo; }
    QPushButton *OKButton() const { return m_ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *NewLabel(const QString &text, bool visible = true);
    QLabel *NewLink(const QString &text, bool visible);
    void CreateImages(const TAboutBoxContent &content);
    void Open(const QUrl &url) const;

    DocumentOpener m_opener;
    QString m_releaseNotesFile;
    QLabel *m_icon = nullptr;
    QLabel *m_application = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_copyright = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_author = nullptr;
    QLabel *m_email = nullptr;
    QLabel *m_url = nullptr;
    QLabel *m_memoryCaption = nullptr;
    QLabel *m_memory = nullptr;
    QLabel *m_osInfo = nullptr;
    QLabel *m_windowsLogo = nullptr;
    QLabel *m_toolLogo = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace quarrix
