#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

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
    InvalidSource, ///< the address is no web address
    Failed,        ///< no connection, TLS, time-out, redirects, or the file could not be written
};

/// Downloads an installer into a folder and keeps it only when its SHA-256 digest matches
/// the published one: the data goes to a temporary name beside the target and takes the
/// final name only after the check, so an existing file of that name is never half
/// replaced and a failed, refused or cancelled download leaves no file behind.
class TUpdateDownload : public QObject
{
    Q_OBJECT

public:
    static QString CorruptedText();

    explicit TUpdateDownload(TUpdateHttpClient &client, QObject *parent = nullptr);
    ~TUpdateDownload() override;

    /// Starts downloading `address` into `folder`, the file named after the text after the
    /// address's last "/". Returns false, starting nothing, while a download runs.
    bool Start(const QString &address, const QString &sha256, const QString &folder);
    /// Stops the transfer; the download then finishes as cancelled.
    void Cancel();
    bool IsRunning() const { return m_running; }

signals:
    /// Bytes received so far against the progress maximum: the announced length, or
    /// 4,194,304 when the server gives none.
    void Progress(qint64 received, qint64 maximum);
    /// The end: the target path (existing only when verified) and, for a failure, its text.
    void Finished(quarrix::TUpdateDownloadOutcome outcome, const QString &path,
                  const QString &text);

private:
    void ReadAvailable();
    void TransferEnded();
    void Finish(TUpdateDownloadOutcome outcome, const QString &text = {});

    TUpdateHttpClient &m_client;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QString m_expectedSha256;
    QString m_target;
    qint64 m_received = 0;
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace quarrix
