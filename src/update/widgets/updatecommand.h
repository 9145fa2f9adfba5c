#pragma once

#include "about/documentopener.h"
#include "update/kelappupdate.h"
#include "update/updateaddresses.h"
#include "update/updatedownload.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace quarrix {

class Prompt;
class TKelAppUpdateDownloadBox;
class TKelAppUpdateNotifyBox;

/// What one check for updates needs from the program: where to look, the running
/// version and the proxy (empty address: none).
struct TUpdateCheckSettings
{
    TUpdateAddresses Addresses;
    QString Version;
    QString ProxyAddress;
    QString ProxyPort = QStringLiteral("80");
};

/// The Check for Updates command of the main window: runs a check on the event loop,
/// shows the new-version notice, runs the download it asks for and, once the installer
/// is verified, closes the main window and opens the installer with the desktop's
/// handler. One check (with its download) at a time.
class TUpdateCommand : public QObject
{
    Q_OBJECT

public:
    static QString AlreadyRunningText();
    static QString InstallerKeptText(const QString &path);

    /// `window` is the main window: the dialogs' parent, closed before the installer
    /// starts.
    explicit TUpdateCommand(QWidget *window);
    ~TUpdateCommand() override;

    /// Starts a check whose messages go through `prompt` and whose pages and installer
    /// open through `opener`. Refused, with a message, while one runs.
    bool Run(const TUpdateCheckSettings &settings, Prompt &prompt, DocumentOpener opener);
    bool IsRunning() const { return m_checker != nullptr; }

    /// The notice and the download window while they exist.
    TKelAppUpdateNotifyBox *NotifyBox() const;
    TKelAppUpdateDownloadBox *DownloadBox() const;

signals:
    /// The check, with its notice and download, is over.
    void Ended();

private:
    void CheckFinished(const TUpdateCheckResult &result);
    void NotifyClosed();
    void StartDownload(const TUpdateListEntry &entry);
    void DownloadFinished(TUpdateDownloadOutcome outcome, const QString &path);
    void StartInstaller(const QString &path);
    void End();

    QWidget *m_window;
    Prompt *m_prompt = nullptr;
    DocumentOpener m_opener;
    TUpdateCheckSettings m_settings;
    /// Lives from the start of a check to the end of its download: its network access
    /// serves both.
    std::unique_ptr<TKelAppUpdate> m_checker;
    QPointer<TKelAppUpdateNotifyBox> m_notify;
    QPointer<TKelAppUpdateDownloadBox> m_download;
};

} // namespace quarrix
