#include "update/updatedownload.h"

#include "update/updatehttpclient.h"
#include "update/updatesource.h"
#include "update/updatetexts.h"

#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

// The text after the address's last "/"; names that would leave the folder count as none.
QString TargetName(const QString &address)
{
    const QString name = address.sliced(address.lastIndexOf(u'/') + 1);
    return name == u"."_s || name == u".."_s ? QString() : name;
}

} // namespace

QString TUpdateDownload::CorruptedText()
{
    return u"The downloaded file is corrupted."_s;
}

TUpdateDownload::TUpdateDownload(TUpdateHttpClient &client, QObject *parent)
    : QObject(parent), m_client(client)
{}

TUpdateDownload::~TUpdateDownload()
{
    // A transfer still running ends without reporting to an object that is going away.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool TUpdateDownload::Start(const QString &address, const QString &sha256, const QString &folder)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancelled = false;
    m_received = 0;
    m_hash.reset();
    m_expectedSha256 = sha256.trimmed().toLower();
    const QString name = TargetName(address);
    m_target = name.isEmpty() ? QString() : folder + u'/' + name;
    // Every download ends from the event loop, after Start has returned.
    QTimer::singleShot(0, this, [this, address] {
        if (!IsWebAddress(address) || m_target.isEmpty())
            return Finish(TUpdateDownloadOutcome::InvalidSource, InvalidSourceText(address));
        // Nothing unverifiable is fetched: without a published digest the file could
        // never be opened.
        if (m_expectedSha256.isEmpty())
            return Finish(TUpdateDownloadOutcome::Corrupted, CorruptedText());
        m_file = std::make_unique<QSaveFile>(m_target);
        if (!m_file->open(QIODevice::WriteOnly))
            return Finish(TUpdateDownloadOutcome::Failed,
                          u"create "_s + m_target + u": "_s + m_file->errorString());
        m_reply = m_client.Get(QUrl(address));
        connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateDownload::ReadAvailable);
        connect(m_reply, &QNetworkReply::finished, this, &TUpdateDownload::TransferEnded);
    });
    return true;
}

void TUpdateDownload::Cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void TUpdateDownload::ReadAvailable()
{
    if (m_cancelled)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_hash.addData(chunk);
    m_file->write(chunk);
    m_received += chunk.size();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    emit Progress(m_received, DownloadMaximum(length.isValid() ? length.toLongLong() : -1));
}

void TUpdateDownload::TransferEnded()
{
    m_reply->deleteLater();
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    if (m_reply->error() != QNetworkReply::NoError) {
        const QString status = TUpdateHttpClient::ErrorStatus(*m_reply);
        if (!status.isEmpty())
            return Finish(TUpdateDownloadOutcome::HttpError, u"Failed: "_s + status);
        return Finish(TUpdateDownloadOutcome::Failed, TUpdateHttpClient::FailureText(*m_reply));
    }
    ReadAvailable();
    if (QString::fromLatin1(m_hash.result().toHex()) != m_expectedSha256)
        return Finish(TUpdateDownloadOutcome::Corrupted, CorruptedText());
    // The final name is taken only now, by a rename over any file of that name.
    if (!m_file->commit())
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"write "_s + m_target + u": "_s + m_file->errorString());
    Finish(TUpdateDownloadOutcome::Verified);
}

void TUpdateDownload::Finish(TUpdateDownloadOutcome outcome, const QString &text)
{
    // An uncommitted file is discarded here: only its temporary name ever existed.
    if (m_file && outcome != TUpdateDownloadOutcome::Verified)
        m_file->cancelWriting();
    m_file.reset();
    m_running = false;
    emit Finished(outcome, m_target, text);
}

} // namespace quarrix
