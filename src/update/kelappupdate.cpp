/*
 * Runs one update check as a chain of steps on the event loop. Execute queues StartCheck, which
 * fetches the update list, either through the HTTP client or by reading a network path.
 * ListFetched reads the program's section and may fetch release notes, and Decide compares
 * versions and calls Finish. The state of a check lives in m_running, m_silent and m_result:
 * Execute resets m_result, the steps fill it, and Finish carries it out in Finished. Prompts
 * honour m_silent, except the invalid-source message in Fetch.
 */
#include "update/kelappupdate.h"

#include "core/exception.h"
#include "core/textcodec.h"
#include "update/updatesource.h"
#include "update/updatetexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkReply>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

// Release notes: the encoding of their byte-order mark, else the system's 8-bit one.
QString DecodeNotes(const QByteArray &bytes)
{
    const TextEncoding encoding = TextCodec::DetectEncoding(bytes);
    // BomLength gives the size of the detected byte-order mark, so the mark itself is skipped
    // before decoding.
    return TextCodec::Decode(QByteArrayView(bytes).sliced(TextCodec::BomLength(encoding)),
                             encoding);
}

// Text for a list or notes beyond the bound of what a check reads into memory.
QString TooLargeText(const QString &address)
{
    // With kMaximumFetchSize at 1024 * 1024, the text reads "<address>: larger than 1048576 bytes,
    // …".
    return address + u": larger than "_s + QString::number(TKelAppUpdate::kMaximumFetchSize) +
           u" bytes, more than an update list or release notes can be; nothing of it was read."_s;
}

} // namespace

QString TKelAppUpdate::NoNewVersionsText()
{
    return u"There are no new versions available."_s;
}

QString TKelAppUpdate::NoAdvertisedVersionsText()
{
    return u"There are no advertised versions available.\rDo you want to open the update web "
           "page?"_s;
}

QString TKelAppUpdate::NotConfiguredText()
{
    return u"No address of the update list or the update page is configured."_s;
}

// The section name is taken once, from the running executable's file name, and the port starts as
// "80", the same port the client falls back to.
TKelAppUpdate::TKelAppUpdate(Prompt &prompt, DocumentOpener opener, QObject *parent)
    : QObject(parent), m_prompt(prompt), m_opener(std::move(opener)),
      m_client(std::make_unique<TUpdateHttpClient>()),
      m_applicationBaseName(quarrix::ApplicationBaseName(QCoreApplication::applicationFilePath())),
      m_proxyPort(u"80"_s)
{}

TKelAppUpdate::~TKelAppUpdate() = default;

void TKelAppUpdate::SetProxy(const QString &address, const QString &port)
{
    m_proxyAddress = address;
    m_proxyPort = port;
    // The client parses the values itself, so the stored strings stay exactly as given while an
    // empty address removes the proxy.
    m_client->SetProxy(address, port);
}

bool TKelAppUpdate::Execute(bool NoMessageDlg)
{
    // A second Execute during a check is refused so that the pending callbacks of the first check
    // keep writing to their own m_result.
    if (m_running)
        return false;
    m_running = true;
    m_silent = NoMessageDlg;
    // Clears the entry, notes and error of an earlier check.
    m_result = {};
    // Every check ends from the event loop, so the caller never sees Finished before
    // Execute has returned.
    QTimer::singleShot(0, this, &TKelAppUpdate::StartCheck);
    return true;
}

void TKelAppUpdate::StartCheck()
{
    // With neither address there is nothing to fetch and no page to offer.
    if (m_updateFileUrl.isEmpty() && m_updatePageUrl.isEmpty()) {
        if (!m_silent)
            m_prompt.Ask(NotConfiguredText(), PromptButton::Ok, PromptIcon::Information);
        Finish(TUpdateCheckOutcome::NotConfigured);
        return;
    }
    if (m_updateFileUrl.isEmpty()) {
        // Without a list, the check goes on as if the list gave nothing. The entry stays empty and
        // takes m_updatePageUrl as its page, and Decide finds no version, so TellNothingNew offers
        // that page and ends with NoAdvertisedVersion.
        ListFetched({FetchStatus::NotFetched, {}, {}});
        return;
    }
    Fetch(m_updateFileUrl, [this](const FetchResult &result) { ListFetched(result); });
}

void TKelAppUpdate::Fetch(const QString &address, const FetchDone &done)
{
    // A network path is read at once, so done runs before Fetch returns. A web address calls done
    // later, from the reply's finished signal.
    switch (SourceKind(address)) {
    case TUpdateSourceKind::WebAddress:
        FetchWebAddress(address, done);
        return;
    case TUpdateSourceKind::NetworkPath:
        done(ReadNetworkPath(address));
        return;
    case TUpdateSourceKind::Invalid:
        // This message is shown even in a silent check. The fetch then counts as not fetched, so
        // the check carries on without the list or the notes.
        m_prompt.Ask(InvalidSourceText(address), PromptButton::Ok, PromptIcon::Error);
        done({FetchStatus::NotFetched, {}, {}});
        return;
    }
}

void TKelAppUpdate::FetchWebAddress(const QString &address, const FetchDone &done)
{
    QNetworkReply *reply = m_client->Get(QUrl(address));
    // The reply keeps what arrives in memory, so a body beyond the bound ends the request.
    auto tooLarge = std::make_shared<bool>(false);
    // Both lambdas share the flag through the shared_ptr because they outlive this call. Total is
    // -1 while the size is unknown, so then only the received count can trip the flag.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [reply, tooLarge](qint64 received, qint64 total) {
                if (received > kMaximumFetchSize || total > kMaximumFetchSize) {
                    *tooLarge = true;
                    // Aborting still emits finished, and the flag turns that into the size message
                    // instead of the abort's error text.
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this, [reply, done, tooLarge, address] {
        // deleteLater is used because the reply is still emitting its signal and the checker owns
        // it.
        reply->deleteLater();
        // For example, a 2 MB list ends as Failed with TooLargeText, whatever error the abort left
        // on the reply.
        done(*tooLarge ? FetchResult{FetchStatus::Failed, {}, TooLargeText(address)}
                       : ResultOf(reply));
    });
}

TKelAppUpdate::FetchResult TKelAppUpdate::ResultOf(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError)
        return {FetchStatus::Fetched, reply->readAll(), {}};
    // A status of 400 or above becomes HttpError with a "Failed: <code> <reason>" text. Any other
    // failure becomes Failed with the address and the error.
    const QString status = TUpdateHttpClient::ErrorStatus(*reply);
    if (!status.isEmpty())
        return {FetchStatus::HttpError, {}, FailedStatusText(status)};
    return {FetchStatus::Failed, {}, TUpdateHttpClient::FailureText(*reply)};
}

TKelAppUpdate::FetchResult TKelAppUpdate::ReadNetworkPath(const QString &path)
{
    // A share that cannot be read, or an empty file, is simply not fetched: no message.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {FetchStatus::NotFetched, {}, {}};
    // One byte more than the bound is read, so a file of exactly 1,048,576 bytes passes and one of
    // 1,048,577 bytes fails.
    QByteArray bytes = file.read(kMaximumFetchSize + 1);
    if (bytes.size() > kMaximumFetchSize)
        return {FetchStatus::Failed, {}, TooLargeText(path)};
    if (bytes.isEmpty())
        return {FetchStatus::NotFetched, {}, {}};
    return {FetchStatus::Fetched, std::move(bytes), {}};
}

void TKelAppUpdate::ListFetched(const FetchResult &result)
{
    // Only Failed stops the check. For the list, HttpError and NotFetched leave the entry empty,
    // so the configured page can still be offered.
    if (result.status == FetchStatus::Failed) {
        Finish(TUpdateCheckOutcome::Failed, result.text);
        return;
    }
    if (result.status == FetchStatus::Fetched)
        m_result.Entry = ReadUpdateList(result.body, m_applicationBaseName);
    // A page named in the list wins over the configured one.
    if (m_result.Entry.UpdatePageURL.isEmpty())
        m_result.Entry.UpdatePageURL = m_updatePageUrl;
    if (m_result.Entry.ReadmeFileURL.isEmpty()) {
        Decide();
        return;
    }
    Fetch(m_result.Entry.ReadmeFileURL, [this](const FetchResult &notes) { NotesFetched(notes); });
}

void TKelAppUpdate::NotesFetched(const FetchResult &result)
{
    // A refused notes request still lets the check decide, with its "Failed: …" line shown as the
    // notes. A failed one ends the check.
    switch (result.status) {
    case FetchStatus::Fetched:
        m_result.ReleaseNotes = DecodeNotes(result.body);
        break;
    case FetchStatus::HttpError:
        m_result.ReleaseNotes = result.text;
        break;
    case FetchStatus::NotFetched:
        break;
    case FetchStatus::Failed:
        Finish(TUpdateCheckOutcome::Failed, result.text);
        return;
    }
    Decide();
}

void TKelAppUpdate::Decide()
{
    if (IsNewerVersion(m_version, m_result.Entry.Version))
        Finish(TUpdateCheckOutcome::NewerVersion);
    else
        Finish(TellNothingNew());
}

TUpdateCheckOutcome TKelAppUpdate::TellNothingNew()
{
    const TUpdateListEntry &entry = m_result.Entry;
    // Either a version was read and is not newer, or there is no page to offer: both report
    // NoNewVersion.
    if (!entry.Version.isEmpty() || entry.UpdatePageURL.isEmpty()) {
        if (!m_silent)
            m_prompt.Ask(NoNewVersionsText(), PromptButton::Ok, PromptIcon::Information);
        return TUpdateCheckOutcome::NoNewVersion;
    }
    // A silent check never opens the page but still ends with NoAdvertisedVersion.
    if (!m_silent &&
        m_prompt.Ask(NoAdvertisedVersionsText(), PromptButton::Yes | PromptButton::No) == mrYes)
        IgnoreResult(m_opener(QUrl(entry.UpdatePageURL)),
                     "a page the desktop cannot open leaves the outcome as it is");
    return TUpdateCheckOutcome::NoAdvertisedVersion;
}

void TKelAppUpdate::Finish(TUpdateCheckOutcome outcome, const QString &errorText)
{
    m_result.Outcome = outcome;
    m_result.ErrorText = errorText;
    if (outcome == TUpdateCheckOutcome::Failed && !m_silent)
        m_prompt.Ask(errorText, PromptButton::Ok, PromptIcon::Error);
    // m_running is cleared before the emit, so a handler of Finished can call Execute again.
    m_running = false;
    emit Finished(m_result);
}

} // namespace quarrix
