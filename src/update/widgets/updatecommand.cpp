#include "update/widgets/updatecommand.h"

#include "core/prompt.h"
#include "core/widgets/systemfallbackfont.h"
#include "update/downloadfolder.h"
#include "update/widgets/kelappupdatedownloadbox.h"
#include "update/widgets/kelappupdatenotifybox.h"

#include <QPlainTextEdit>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

// The notice and the download window are shown larger than the main window, in these
// faces where they are installed.
constexpr int kFontPixelSize = 15;

QFont InterfaceFont()
{
    return SystemFallbackFont(u"Segoe UI"_s, TSystemFace::Interface, kFontPixelSize);
}

QFont ReleaseNotesFont()
{
    return SystemFallbackFont(u"Calibri"_s, TSystemFace::Text, kFontPixelSize);
}

} // namespace

QString TUpdateCommand::AlreadyRunningText()
{
    return u"A check for updates is already running."_s;
}

QString TUpdateCommand::InstallerKeptText(const QString &path)
{
    return u"The installer could not be started; it is kept in "_s + path + u'.';
}

TUpdateCommand::TUpdateCommand(QWidget *window) : QObject(window), m_window(window) {}

TUpdateCommand::~TUpdateCommand() = default;

bool TUpdateCommand::Run(const TUpdateCheckSettings &settings, Prompt &prompt,
                         DocumentOpener opener)
{
    if (IsRunning()) {
        prompt.Ask(AlreadyRunningText(), PromptButton::Ok, PromptIcon::Information);
        return false;
    }
    m_prompt = &prompt;
    m_opener = std::move(opener);
    m_settings = settings;
    m_checker = std::make_unique<TKelAppUpdate>(prompt, m_opener);
    m_checker->SetUpdateFileURL(settings.Addresses.UpdateFileURL);
    m_checker->SetUpdatePageURL(settings.Addresses.UpdatePageURL);
    m_checker->SetVersion(settings.Version);
    m_checker->SetProxy(settings.ProxyAddress, settings.ProxyPort);
    connect(m_checker.get(), &TKelAppUpdate::Finished, this, &TUpdateCommand::CheckFinished);
    return m_checker->Execute(false);
}

TKelAppUpdateNotifyBox *TUpdateCommand::NotifyBox() const
{
    return m_notify;
}

TKelAppUpdateDownloadBox *TUpdateCommand::DownloadBox() const
{
    return m_download;
}

void TUpdateCommand::CheckFinished(const TUpdateCheckResult &result)
{
    if (result.Outcome != TUpdateCheckOutcome::NewerVersion)
        return End();
    m_notify = new TKelAppUpdateNotifyBox(result.Entry, result.ReleaseNotes, m_opener, m_window);
    m_notify->setAttribute(Qt::WA_DeleteOnClose);
    m_notify->setFont(InterfaceFont());
    m_notify->ReadmeMemo()->setFont(ReleaseNotesFont());
    connect(m_notify, &TKelAppUpdateNotifyBox::DownloadRequested, this,
            &TUpdateCommand::StartDownload);
    connect(m_notify, &QDialog::finished, this, &TUpdateCommand::NotifyClosed);
    // Modal to the main window without a nested event loop of its own.
    m_notify->open();
}

void TUpdateCommand::NotifyClosed()
{
    if (!m_download)
        End();
}

void TUpdateCommand::StartDownload(const TUpdateListEntry &entry)
{
    m_download = new TKelAppUpdateDownloadBox(m_checker->HttpClient(), *m_prompt, m_window);
    m_download->setFont(InterfaceFont());
    m_download->SetFileSizeUnit(TKelAppUpdateFileSizeUnit::KiloBytes);
    m_download->SetProxy(m_settings.ProxyAddress, m_settings.ProxyPort);
    connect(m_download, &TKelAppUpdateDownloadBox::Finished, this,
            &TUpdateCommand::DownloadFinished);
    m_download->Start(entry.DownloadFileURL, entry.SHA256Hash, DownloadFolder());
}

void TUpdateCommand::DownloadFinished(TUpdateDownloadOutcome outcome, const QString &path)
{
    m_download->deleteLater();
    if (outcome == TUpdateDownloadOutcome::Verified)
        StartInstaller(path);
    End();
}

void TUpdateCommand::StartInstaller(const QString &path)
{
    // The main window closes first, with its usual closing work; should it stay open (its
    // work cannot stop now), or the desktop have no handler, the installer waits where it is.
    if (!m_window->close() || !m_opener(QUrl::fromLocalFile(path)))
        m_prompt->Ask(InstallerKeptText(path), PromptButton::Ok, PromptIcon::Information);
}

void TUpdateCommand::End()
{
    // The check may end inside its own signal: it goes once control is back in the loop.
    m_checker.release()->deleteLater();
    emit Ended();
}

} // namespace quarrix
