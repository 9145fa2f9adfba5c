#pragma once

#include "core/sha256.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class QFile;
class QNetworkReply;
class QSaveFile;

namespace quarrix {

class TUpdateHttpClient;

/// How a download of a new version ended.
enum class TUpdateDownloadOutcome
{
    Verified,      ///< the file has its final name and the published SHA-256
    Corrupted,     ///< "The downloaded file is corrupted.": digest missing or different
    Cancelled,     ///< the user cancelled
    HttpError,     ///< the server refused: "Failed: <code> <reason>"
    InvalidSource, ///< the address is neither a web address nor a network path
    Failed,        ///< no connection, TLS, time-out, redirects, or a file that could not be
                   ///< read or written
};

/// Downloads an installer, from a web address or a network path, into a folder and keeps
/// it only when its SHA-256 digest matches the published one: the data goes to a
/// temporary name beside the target and takes the final name only after the check, so an
/// existing file of that name is never half replaced and a failed, refused or cancelled
/// download leaves no file behind. Everything runs on the event loop; a network path is
/// copied one block at a time so the window stays responsive. A web address is asked for
/// its size (a HEAD request) before anything is created or fetched.
class TUpdateDownload : public QObject
{
    Q_OBJECT

public:
    /// The size of each block read from a network path.
    static constexpr qint64 kCopyBlockSize = 16'384;

    static QString CorruptedText();

    explicit TUpdateDownload(TUpdateHttpClient &client, QObject *parent = nullptr);
    ~TUpdateDownload() override;

    /// Starts downloading `address` into `folder`, the file named after the text after the
    /// address's last "/". Returns false, starting nothing, while a download runs.
    bool Start(const QString &address, const QString &sha256, const QString &folder);
    /// Stops the transfer; the download then finishes as cancelled.
    void Cancel();
    bool IsRunning() const { return m_running; }
    /// The file the download is for (existing only once verified).
    QString Target() const { return m_target; }

signals:
    /// The progress maximum, once known and before any progress: the length the server
    /// announces to the size query (4,194,304 when it gives none) or the size of the
    /// network path's file.
    void SizeKnown(qint64 maximum);
    /// Bytes received so far against the progress maximum.
    void Progress(qint64 received, qint64 maximum);
    /// The end: the target path (existing only when verified) and, for a failure, its text.
    void Finished(quarrix::TUpdateDownloadOutcome outcome, const QString &path,
                  const QString &text);

private:
    void Begin(const QString &address);
    bool OpenTarget();
    void QuerySize(const QString &address);
    void SizeQueried(const QString &address);
    void StartGet(const QString &address);
    void StartCopy(const QString &path);
    void CopyNextBlock();
    void TakeSize(qint64 maximum);
    void ReadAvailable();
    void Receive(const QByteArray &chunk);
    /// Ends the download when the finished reply was cancelled or failed; true when it did.
    bool EndedByReply();
    void TransferEnded();
    void Verify();
    void Finish(TUpdateDownloadOutcome outcome, const QString &text = {});

    TUpdateHttpClient &m_client;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_source;
    QTimer m_copyTimer;
    std::unique_ptr<QSaveFile> m_file;
    Sha256 m_hash;
    QString m_expectedSha256;
    QString m_target;
    qint64 m_received = 0;
    qint64 m_maximum = -1; ///< negative until known
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace quarrix
