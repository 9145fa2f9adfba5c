#pragma once

#include "update/updatedownload.h"
#include "update/updatetexts.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quarrix {

class Prompt;
class TUpdateHttpClient;

/// The "Download New Version" window: the file, the speed, the status, the elapsed and
/// remaining time and the transfer of a running download, a progress bar and Cancel. It
/// shows itself once the size of the file is known, tells the user how the download
/// ended and closes; `Finished` then reports the end to its owner.
class TKelAppUpdateDownloadBox : public QDialog
{
    Q_OBJECT

public:
    static QString CancelQuestionText();
    static QString NotCompletedText();
    static QString WillCloseText();

    TKelAppUpdateDownloadBox(TUpdateHttpClient &client, Prompt &prompt, QWidget *parent = nullptr);
    ~TKelAppUpdateDownloadBox() override;

    void SetFileSizeUnit(TKelAppUpdateFileSizeUnit unit) { m_unit = unit; }
    /// The proxy the client goes through, named in the status; empty for none.
    void SetProxy(const QString &address, const QString &port);

    /// Starts downloading `address` into `folder`; the file is kept only when its SHA-256
    /// is `sha256`. Returns false while a download runs.
    bool Start(const QString &address, const QString &sha256, const QString &folder);

    // Controls, named as in the window's design.
    QLabel *FileLabel() const { return m_file; }
    QLabel *SpeedLabel() const { return m_speed; }
    QLabel *StatusLabel() const { return m_status; }
    QLabel *ElapsedTimeLabel() const { return m_elapsed; }
    QLabel *RemainingTimeLabel() const { return m_remaining; }
    QLabel *TransferLabel() const { return m_transfer; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    QPushButton *CancelButton() const { return m_cancel; }
    QTimer &Timer1() { return m_timer; }

    /// Asks whether to cancel; on Yes stops the transfer and says the update was not
    /// completed.
    void CancelButtonClick();
    /// The once-a-second texts: the speed, the elapsed and the remaining time after
    /// `seconds` whole seconds of transfer.
    void ShowTimes(qint64 seconds);

    /// Escape and the window's close button ask as Cancel does while the transfer runs.
    void reject() override;

signals:
    /// The end of the download, after its message; the path exists only when verified.
    void Finished(quarrix::TUpdateDownloadOutcome outcome, const QString &path);

private:
    struct End
    {
        TUpdateDownloadOutcome outcome;
        QString path;
        QString text;
    };

    QLabel *NewValueLabel(const QString &text);
    void CreateLayout();
    QString SizeText(qint64 bytes) const;
    void SizeKnown(qint64 maximum);
    void ShowProgress(qint64 received);
    void Timer1Timer();
    void DownloadEnded(TUpdateDownloadOutcome outcome, const QString &path, const QString &text);
    void Conclude(End end);
    void TellEnd(const End &end);

    Prompt &m_prompt;
    TUpdateDownload m_download;
    TKelAppUpdateFileSizeUnit m_unit = TKelAppUpdateFileSizeUnit::Auto;
    QString m_address;
    QString m_proxyAddress;
    QString m_proxyPort;
    qint64 m_maximum = 0;
    qint64 m_position = 0;
    QElapsedTimer m_started;
    QTimer m_timer;
    /// Set while the cancel question is open: an end arriving meanwhile waits for the
    /// answer, so a Yes still leaves no file.
    bool m_asking = false;
    bool m_cancelConfirmed = false;
    std::optional<End> m_pendingEnd;

    QLabel *m_file = nullptr;
    QLabel *m_speed = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_remaining = nullptr;
    QLabel *m_transfer = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace quarrix
