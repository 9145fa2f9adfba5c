#include "update/updatedownload.h"

#include "update/updatehttpclient.h"
#include "update/updatesource.h"
#include "update/updatetexts.h"

#include <QFile>
#include <QNetworkReply>
#include <QSaveFile>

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
{
    // One block per turn of the event loop, so the window answers between blocks.
    m_copyTimer.setInterval(0);
    connect(&m_copyTimer, &QTimer::timeout, this, &TUpdateDownload::CopyNextBlock);
}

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
    m_maximum = -1;
    m_hash.reset();
    m_expectedSha256 = sha256.trimmed().toLower();
    const QString name = TargetName(address);
    m_target = name.isEmpty() ? QString() : folder + u'/' + name;
    // Every download ends from the event loop, after Start has returned.
    QTimer::singleShot(0, this, [this, address] { Begin(address); });
    return true;
}

void TUpdateDownload::Begin(const QString &address)
{
    const TUpdateSourceKind kind = SourceKind(address);
    if (kind == TUpdateSourceKind::Invalid || m_target.isEmpty())
        return Finish(TUpdateDownloadOutcome::InvalidSource, InvalidSourceText(address));
    // Nothing unverifiable is fetched: without a published digest the file could never be
    // opened.
    if (m_expectedSha256.isEmpty())
        return Finish(TUpdateDownloadOutcome::Corrupted, CorruptedText());
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    if (!OpenTarget())
        return;
    if (kind == TUpdateSourceKind::WebAddress)
        StartGet(address);
    else
        StartCopy(address);
}

bool TUpdateDownload::OpenTarget()
{
    m_file = std::make_unique<QSaveFile>(m_target);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    Finish(TUpdateDownloadOutcome::Failed,
           u"create "_s + m_target + u": "_s + m_file->errorString());
    return false;
}

void TUpdateDownload::StartGet(const QString &address)
{
    m_reply = m_client.Get(QUrl(address));
    // The length the server announces is the maximum: one request answers the size and
    // brings the file, and a server that refuses other methods still serves it.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TUpdateDownload::TakeReplySize);
    connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateDownload::ReadAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateDownload::TransferEnded);
}

void TUpdateDownload::StartCopy(const QString &path)
{
    m_source = std::make_unique<QFile>(path);
    if (!m_source->open(QIODevice::ReadOnly))
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"open "_s + path + u": "_s + m_source->errorString());
    TakeSize(m_source->size());
    m_copyTimer.start();
}

void TUpdateDownload::CopyNextBlock()
{
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    const QByteArray block = m_source->read(kCopyBlockSize);
    if (block.isEmpty() && !m_source->atEnd())
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"read "_s + m_source->fileName() + u": "_s + m_source->errorString());
    if (block.isEmpty())
        return Verify();
    Receive(block);
}

void TUpdateDownload::TakeSize(qint64 maximum)
{
    if (m_maximum >= 0)
        return;
    m_maximum = maximum;
    emit SizeKnown(m_maximum);
}

void TUpdateDownload::TakeReplySize()
{
    // A redirect or a refusal carries no length of the file.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    TakeSize(DownloadMaximum(length.isValid() ? length.toLongLong() : -1));
}

void TUpdateDownload::ReadAvailable()
{
    if (m_cancelled || !TUpdateHttpClient::ErrorStatus(*m_reply).isEmpty())
        return;
    TakeReplySize();
    Receive(m_reply->readAll());
}

void TUpdateDownload::Receive(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    m_hash.addData(chunk);
    m_file->write(chunk);
    m_received += chunk.size();
    emit Progress(m_received, m_maximum);
}

void TUpdateDownload::Cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
}

void TUpdateDownload::TransferEnded()
{
    m_reply->deleteLater();
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    if (m_reply->error() != QNetworkReply::NoError) {
        const QString status = TUpdateHttpClient::ErrorStatus(*m_reply);
        if (!status.isEmpty())
            return Finish(TUpdateDownloadOutcome::HttpError, FailedStatusText(status));
        return Finish(TUpdateDownloadOutcome::Failed, TUpdateHttpClient::FailureText(*m_reply));
    }
    ReadAvailable();
    Verify();
}

void TUpdateDownload::Verify()
{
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
    m_copyTimer.stop();
    m_source.reset();
    // An uncommitted file is discarded here: only its temporary name ever existed.
    if (m_file && outcome != TUpdateDownloadOutcome::Verified)
        m_file->cancelWriting();
    m_file.reset();
    m_running = false;
    emit Finished(outcome, m_target, text);
}

} // namespace quarrix
