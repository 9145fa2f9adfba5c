#pragma once

#include "about/documentopener.h"
#include "core/prompt.h"
#include "update/updatehttpclient.h"
#include "update/updatelist.h"

#include <QObject>
#include <QString>
#include <functional>

namespace quarrix {

/// How an update check ended.
enum class TUpdateCheckOutcome
{
    NewerVersion,        ///< the list publishes a newer version: show the notice
    NoNewVersion,        ///< "There are no new versions available."
    NoAdvertisedVersion, ///< no version could be read; the update page was offered
    NotConfigured,       ///< neither a list nor a page address is configured
    Failed,              ///< a request failed (no network, TLS, time-out, redirects)
};

/// What a check found: the program's entry of the list, the release notes (or the
/// "Failed: " line of the server's refusal) and, for a failure, its message.
struct TUpdateCheckResult
{
    TUpdateCheckOutcome Outcome = TUpdateCheckOutcome::NoNewVersion;
    TUpdateListEntry Entry;
    QString ReleaseNotes;
    QString ErrorText;
};

/// Checks whether a newer version of the program is published: fetches the update list
/// (a web address or a network path), reads the program's section, fetches the release
/// notes named there and compares the published version with `Version`. The requests
/// run on the event loop, so the window stays responsive; `Finished` reports the end.
/// The messages of a check with nothing new go through the prompt; the update page is
/// opened through the opener.
class TKelAppUpdate : public QObject
{
    Q_OBJECT

public:
    /// The most of an update list or of release notes a check reads; a larger one fails
    /// the check with a message naming its address.
    static constexpr qint64 kMaximumFetchSize = 1024 * 1024;

    static QString NoNewVersionsText();
    static QString NoAdvertisedVersionsText();
    static QString NotConfiguredText();

    TKelAppUpdate(Prompt &prompt, DocumentOpener opener, QObject *parent = nullptr);
    ~TKelAppUpdate() override;

    QString ProxyAddress() const { return m_proxyAddress; }
    QString ProxyPort() const { return m_proxyPort; }
    /// Requests go through this HTTP proxy; an empty address means none.
    void SetProxy(const QString &address, const QString &port);
    QString UpdateFileURL() const { return m_updateFileUrl; }
    void SetUpdateFileURL(const QString &url) { m_updateFileUrl = url; }
    QString UpdatePageURL() const { return m_updatePageUrl; }
    void SetUpdatePageURL(const QString &url) { m_updatePageUrl = url; }
    QString Version() const { return m_version; }
    void SetVersion(const QString &version) { m_version = version; }
    /// The section name looked up in the update list: the executable's base name.
    QString ApplicationBaseName() const { return m_applicationBaseName; }
    /// The network access of the checker, for the TLS settings of tests.
    TUpdateHttpClient &HttpClient() { return *m_client; }

    /// Starts a check; with `NoMessageDlg` no message is shown for a check that finds
    /// nothing new. Returns false, starting nothing, while a check is running.
    bool Execute(bool NoMessageDlg);
    bool IsRunning() const { return m_running; }

signals:
    void Finished(const quarrix::TUpdateCheckResult &result);

private:
    enum class FetchStatus
    {
        Fetched,
        HttpError, ///< the server answered with an error status
        NotFetched,
        Failed,
    };
    struct FetchResult
    {
        FetchStatus status;
        QByteArray body;
        QString text; ///< "Failed: 404 Not Found" for an error status, else the failure
    };
    using FetchDone = std::function<void(const FetchResult &)>;

    void StartCheck();
    void Fetch(const QString &address, const FetchDone &done);
    void FetchWebAddress(const QString &address, const FetchDone &done);
    static FetchResult ResultOf(QNetworkReply *reply);
    static FetchResult ReadNetworkPath(const QString &path);
    void ListFetched(const FetchResult &result);
    void NotesFetched(const FetchResult &result);
    void Decide();
    TUpdateCheckOutcome TellNothingNew();
    void Finish(TUpdateCheckOutcome outcome, const QString &errorText = {});

    Prompt &m_prompt;
    DocumentOpener m_opener;
    std::unique_ptr<TUpdateHttpClient> m_client;
    QString m_applicationBaseName;
    QString m_proxyAddress;
    QString m_proxyPort;
    QString m_updateFileUrl;
    QString m_updatePageUrl;
    QString m_version;
    bool m_running = false;
    bool m_silent = false;
    TUpdateCheckResult m_result;
};

} // namespace quarrix
