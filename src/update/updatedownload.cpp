/*
 * Drives one download as a sequence of steps on the event loop. Start records the target and the
 * expected digest, then queues Begin, which rejects a bad address or a missing digest. From there
 * a web address goes through a HEAD query and then a GET, while a network path is copied by a
 * zero-interval timer. Both feed Receive, which hashes each chunk and writes it into a QSaveFile,
 * and both end in Verify, which commits only on a matching SHA-256. Finished is emitted only from
 * Finish.
 */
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
    // When there is no "/", lastIndexOf gives -1 and the whole address is taken; "a/b/setup.exe"
    // gives "setup.exe". An address ending in "/" gives an empty name.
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
    // While a download runs, a new Start is refused, so its state is not overwritten.
    if (m_running)
        return false;
    m_running = true;
    // The object can be reused, so the state of any earlier download is reset here.
    m_cancelled = false;
    m_received = 0;
    m_maximum = -1;
    m_hash.Reset();
    // The digest is stored trimmed and lower-cased, the form Verify compares with the computed hex
    // text.
    m_expectedSha256 = sha256.trimmed().toLower();
    const QString name = TargetName(address);
    // An empty name leaves the target empty, and Begin then reports the address as an invalid
    // source.
    m_target = name.isEmpty() ? QString() : folder + u'/' + name;
    // Every download ends from the event loop, after Start has returned.
    QTimer::singleShot(0, this, [this, address] { Begin(address); });
    return true;
}

void TUpdateDownload::Begin(const QString &address)
{
    const TUpdateSourceKind kind = SourceKind(address);
    // Both checks happen before anything is fetched or created.
    if (kind == TUpdateSourceKind::Invalid || m_target.isEmpty())
        return Finish(TUpdateDownloadOutcome::InvalidSource, InvalidSourceText(address));
    // Nothing unverifiable is fetched: without a published digest the file could never be
    // opened.
    if (m_expectedSha256.isEmpty())
        return Finish(TUpdateDownloadOutcome::Corrupted, CorruptedText());
    // This catches a Cancel that came between Start and Begin, when no reply existed yet to abort.
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    // A web address is first asked for its size. A network path opens the target at once and
    // starts copying.
    if (kind == TUpdateSourceKind::WebAddress)
        return QuerySize(address);
    if (OpenTarget())
        StartCopy(address);
}

bool TUpdateDownload::OpenTarget()
{
    // QSaveFile writes to a temporary file beside the target until commit.
    m_file = std::make_unique<QSaveFile>(m_target);
    if (m_file->open(QIODevice::WriteOnly))
        return true;
    Finish(TUpdateDownloadOutcome::Failed,
           u"create "_s + m_target + u": "_s + m_file->errorString());
    return false;
}

void TUpdateDownload::QuerySize(const QString &address)
{
    // m_reply holds the query so that Cancel can abort it.
    m_reply = m_client.Head(QUrl(address));
    connect(m_reply, &QNetworkReply::finished, this, [this, address] { SizeQueried(address); });
}

void TUpdateDownload::SizeQueried(const QString &address)
{
    // A refused or failed size query ends the download with its error before any file
    // exists.
    if (EndedByReply())
        return;
    // The header is invalid when the server announces no length; that case is passed on as -1.
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (!OpenTarget())
        return;
    TakeSize(DownloadMaximum(length.isValid() ? length.toLongLong() : -1));
    // The size is announced before the GET starts, so SizeKnown always comes before any Progress.
    StartGet(address);
}

void TUpdateDownload::StartGet(const QString &address)
{
    // This replaces the HEAD reply, which EndedByReply has already scheduled for deletion.
    m_reply = m_client.Get(QUrl(address));
    // Chunks are written as they arrive instead of the whole body being held in memory.
    connect(m_reply, &QNetworkReply::readyRead, this, &TUpdateDownload::ReadAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &TUpdateDownload::TransferEnded);
}

void TUpdateDownload::StartCopy(const QString &path)
{
    m_source = std::make_unique<QFile>(path);
    // The target is already open here, and Finish discards it on failure.
    if (!m_source->open(QIODevice::ReadOnly))
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"open "_s + path + u": "_s + m_source->errorString());
    TakeSize(m_source->size());
    m_copyTimer.start();
}

void TUpdateDownload::CopyNextBlock()
{
    // Cancel has no reply to abort during a copy, so the flag is seen at the next block.
    if (m_cancelled)
        return Finish(TUpdateDownloadOutcome::Cancelled);
    const QByteArray block = m_source->read(kCopyBlockSize);
    // An empty read before the end is a read error. A 40,000-byte file reads as 16,384 + 16,384 +
    // 7,232 bytes, then one empty read at the end, which leads to Verify.
    if (block.isEmpty() && !m_source->atEnd())
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"read "_s + m_source->fileName() + u": "_s + m_source->errorString());
    if (block.isEmpty())
        return Verify();
    Receive(block);
}

void TUpdateDownload::TakeSize(qint64 maximum)
{
    m_maximum = maximum;
    emit SizeKnown(m_maximum);
}

void TUpdateDownload::ReadAvailable()
{
    // The body of an error status is neither hashed nor written, and nothing is taken once
    // cancelled.
    if (m_cancelled || !TUpdateHttpClient::ErrorStatus(*m_reply).isEmpty())
        return;
    Receive(m_reply->readAll());
}

void TUpdateDownload::Receive(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    // The digest covers exactly the bytes handed to the file.
    m_hash.AddData(chunk);
    m_file->write(chunk);
    m_received += chunk.size();
    emit Progress(m_received, m_maximum);
}

void TUpdateDownload::Cancel()
{
    if (!m_running || m_cancelled)
        return;
    m_cancelled = true;
    // For a web download, the abort makes finished fire, and EndedByReply then reports Cancelled.
    if (m_reply)
        m_reply->abort();
}

bool TUpdateDownload::EndedByReply()
{
    // Deletion is scheduled first so that every finished reply is released whichever way it ends;
    // m_reply stays usable until control returns to the loop.
    m_reply->deleteLater();
    // Cancellation is checked before the error, because an aborted reply also carries an error and
    // would otherwise be reported as a failure.
    if (m_cancelled) {
        Finish(TUpdateDownloadOutcome::Cancelled);
        return true;
    }
    if (m_reply->error() == QNetworkReply::NoError)
        return false;
    const QString status = TUpdateHttpClient::ErrorStatus(*m_reply);
    if (status.isEmpty())
        Finish(TUpdateDownloadOutcome::Failed, TUpdateHttpClient::FailureText(*m_reply));
    else
        Finish(TUpdateDownloadOutcome::HttpError, FailedStatusText(status));
    return true;
}

void TUpdateDownload::TransferEnded()
{
    if (EndedByReply())
        return;
    // This takes any bytes still buffered when finished arrives, before the digest is checked.
    ReadAvailable();
    Verify();
}

void TUpdateDownload::Verify()
{
    // A digest that differs leaves the file uncommitted, so Finish discards it.
    if (QString::fromLatin1(m_hash.HexResult()) != m_expectedSha256)
        return Finish(TUpdateDownloadOutcome::Corrupted, CorruptedText());
    // The final name is taken only now, by a rename over any file of that name.
    if (!m_file->commit())
        return Finish(TUpdateDownloadOutcome::Failed,
                      u"write "_s + m_target + u": "_s + m_file->errorString());
    Finish(TUpdateDownloadOutcome::Verified);
}

void TUpdateDownload::Finish(TUpdateDownloadOutcome outcome, const QString &text)
{
    // Whichever path ended the download, the timer and the source are released.
    m_copyTimer.stop();
    m_source.reset();
    // An uncommitted file is discarded here: only its temporary name ever existed.
    if (m_file && outcome != TUpdateDownloadOutcome::Verified)
        m_file->cancelWriting();
    m_file.reset();
    // m_running is cleared before the emit, so a handler of Finished can call Start again.
    m_running = false;
    emit Finished(outcome, m_target, text);
}

} // namespace quarrix
