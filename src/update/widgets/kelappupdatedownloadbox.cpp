/*
 * Drives the download window from the signals of its TUpdateDownload. Start resets the fields,
 * SizeKnown sets the bar's range, starts the one-second timer and shows the window, Progress
 * updates the transfer line and the bar, and the timer refreshes the speed and the times. An end
 * goes through DownloadEnded, which holds it in m_pendingEnd while the cancel question is open, so
 * that Conclude knows whether the user confirmed. Conclude then stops the timer, disables Cancel,
 * fills the bar, gives the message through TellEnd, closes the window and emits Finished.
 */
#include "update/widgets/kelappupdatedownloadbox.h"

#include "core/prompt.h"
#include "update/updatesource.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

// The window groups thousands with a blank whatever the locale: "4 882 KB".
constexpr QStringView kThousandsSeparator = u" ";

// A progress bar counts in int: sizes beyond that are shown halved as often as needed.
int Scaled(qint64 value, qint64 maximum)
{
    // The shift comes from the maximum alone, so a value and the range are halved alike and keep
    // their ratio; a maximum of 5,000,000,000 needs a shift of 2 (1,250,000,000 fits in int), and
    // any maximum within int keeps a shift of 0.
    int shift = 0;
    while ((maximum >> shift) > std::numeric_limits<int>::max())
        ++shift;
    return static_cast<int>(value >> shift);
}

} // namespace

QString TKelAppUpdateDownloadBox::CancelQuestionText()
{
    return u"Do you want to cancel the download?"_s;
}

QString TKelAppUpdateDownloadBox::NotCompletedText()
{
    return u"The update was not completed."_s;
}

QString TKelAppUpdateDownloadBox::WillCloseText()
{
    return u"The application will close to start the update."_s;
}

TKelAppUpdateDownloadBox::TKelAppUpdateDownloadBox(TUpdateHttpClient &client, Prompt &prompt,
                                                   QWidget *parent)
    : QDialog(parent), m_prompt(prompt), m_download(client)
{
    setWindowTitle(u"Download New Version"_s);
    // These are placeholder texts: Start sets the file name, and SizeKnown, the progress signals
    // and the timer replace the rest.
    m_file = NewValueLabel(u"-"_s);
    m_speed = NewValueLabel(u"0 KB/sec"_s);
    m_status = NewValueLabel(u"Downloading file"_s);
    m_elapsed = NewValueLabel(u"00:00:00"_s);
    m_remaining = NewValueLabel(u"00:00:00"_s);
    m_transfer = NewValueLabel(u"0 KB of 0 KB"_s);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(u"Cancel"_s, this);
    m_cancel->setDefault(true);
    CreateLayout();

    // The timer is started only in SizeKnown, so the elapsed time counts from the announced size
    // and not from Start.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TKelAppUpdateDownloadBox::Timer1Timer);
    connect(m_cancel, &QPushButton::clicked, this, &TKelAppUpdateDownloadBox::CancelButtonClick);
    connect(&m_download, &TUpdateDownload::SizeKnown, this, &TKelAppUpdateDownloadBox::SizeKnown);
    // The total sent with each progress signal is ignored; only the maximum from SizeKnown is
    // used.
    connect(&m_download, &TUpdateDownload::Progress, this,
            [this](qint64 received, qint64) { ShowProgress(received); });
    connect(&m_download, &TUpdateDownload::Finished, this,
            &TKelAppUpdateDownloadBox::DownloadEnded);
}

TKelAppUpdateDownloadBox::~TKelAppUpdateDownloadBox() = default;

QLabel *TKelAppUpdateDownloadBox::NewValueLabel(const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void TKelAppUpdateDownloadBox::CreateLayout()
{
    auto *grid = new QGridLayout;
    const QList<std::pair<QString, QLabel *>> rows = {
        {u"File :"_s, m_file},
        {u"Speed :"_s, m_speed},
        {u"Status :"_s, m_status},
        {u"Elapsed Time :"_s, m_elapsed},
        {u"Remaining Time :"_s, m_remaining},
        {u"Transfer :"_s, m_transfer},
    };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(new QLabel(rows[row].first, this), row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

void TKelAppUpdateDownloadBox::SetProxy(const QString &address, const QString &port)
{
    // Trimming makes an address of blanks count as empty in SizeKnown's proxy test.
    m_proxyAddress = address.trimmed();
    m_proxyPort = port.trimmed();
}

QString TKelAppUpdateDownloadBox::SizeText(qint64 bytes) const
{
    return FormatFileSize(bytes, m_unit, kThousandsSeparator);
}

bool TKelAppUpdateDownloadBox::Start(const QString &address, const QString &sha256,
                                     const QString &folder)
{
    // On a refusal nothing below runs, so the fields of a download that is running stay as they
    // are.
    if (!m_download.Start(address, sha256, folder))
        return false;
    m_address = address;
    m_file->setText(QFileInfo(m_download.Target()).fileName());
    m_status->setText(u"Getting file information"_s);
    // Each start clears the confirmed cancel and any held end, so an answer given during an
    // earlier download cannot discard this one's file.
    m_cancelConfirmed = false;
    m_pendingEnd.reset();
    m_maximum = 0;
    m_position = 0;
    m_progress->setValue(0);
    m_cancel->setEnabled(true);
    return true;
}

void TKelAppUpdateDownloadBox::SizeKnown(qint64 maximum)
{
    m_maximum = maximum;
    // The range is at least 1: with a maximum of 0, Scaled(1, 0) gives 1, which avoids a 0–0 range
    // that QProgressBar shows as a busy indicator.
    m_progress->setRange(0, Scaled(std::max<qint64>(maximum, 1), maximum));
    m_transfer->setText(SizeText(0) + u" of "_s + SizeText(maximum) + u" (0%)"_s);
    // The proxy is named only for web addresses; a network path is read as a file.
    m_status->setText(m_proxyAddress.isEmpty() || !IsWebAddress(m_address)
                          ? u"Downloading file"_s
                          : u"Downloading file using proxy server ("_s + m_proxyAddress + u':' +
                                m_proxyPort + u')');
    m_started.start();
    m_timer.start();
    // The window first appears here, so a download that ends before its size is known shows only
    // its message.
    show();
}

void TKelAppUpdateDownloadBox::ShowProgress(qint64 received)
{
    m_position = received;
    // Before SizeKnown the maximum is 0, so the transfer line keeps its text and the bar stays at
    // 0.
    if (m_maximum > 0)
        m_transfer->setText(TransferText(received, m_maximum, m_unit, kThousandsSeparator));
    // A file longer than announced stops the bar at its end.
    m_progress->setValue(Scaled(std::min(received, m_maximum), m_maximum));
}

void TKelAppUpdateDownloadBox::Timer1Timer()
{
    // Milliseconds are truncated to whole seconds, so 1,999 ms count as 1.
    ShowTimes(m_started.elapsed() / 1000);
}

void TKelAppUpdateDownloadBox::ShowTimes(qint64 seconds)
{
    m_speed->setText(SpeedText(m_position, seconds, m_unit, kThousandsSeparator));
    m_elapsed->setText(ClockText(seconds));
    // The remaining time keeps its last text until a byte has arrived, because RemainingSeconds
    // gives 0 while nothing is done.
    if (m_position > 0)
        m_remaining->setText(ClockText(RemainingSeconds(seconds, m_position, m_maximum)));
}

void TKelAppUpdateDownloadBox::CancelButtonClick()
{
    // After a confirmed cancel or after Conclude, Cancel is disabled and a click does nothing;
    // reject uses the same test.
    if (!m_cancel->isEnabled())
        return;
    m_asking = true;
    const bool yes =
        m_prompt.Ask(CancelQuestionText(), PromptButton::Yes | PromptButton::No) == mrYes;
    m_asking = false;
    if (yes) {
        // The flag is set before Cancel, so Conclude treats any end that is delivered from here on
        // as a confirmed cancel.
        m_cancelConfirmed = true;
        m_download.Cancel();
        m_cancel->setEnabled(false);
        m_timer.stop();
        m_prompt.Ask(NotCompletedText(), PromptButton::Ok, PromptIcon::Error);
    }
    // An end that arrived while the question was open is handled now, after the answer; exchange
    // empties the slot before Conclude runs.
    if (m_pendingEnd)
        Conclude(*std::exchange(m_pendingEnd, std::nullopt));
}

void TKelAppUpdateDownloadBox::reject()
{
    // While the transfer runs the window only goes when the download ends.
    if (m_cancel->isEnabled())
        CancelButtonClick();
    else
        QDialog::reject();
}

void TKelAppUpdateDownloadBox::DownloadEnded(TUpdateDownloadOutcome outcome, const QString &path,
                                             const QString &text)
{
    // Without this hold, a Verified end that arrives during the question would be announced before
    // a Yes could discard the file.
    if (m_asking)
        m_pendingEnd = End{outcome, path, text};
    else
        Conclude({outcome, path, text});
}

void TKelAppUpdateDownloadBox::Conclude(End end)
{
    // A download that was verified while the user chose to cancel is not kept.
    if (m_cancelConfirmed && end.outcome == TUpdateDownloadOutcome::Verified) {
        // The outcome becomes Cancelled whatever the removal gives, so Finished never reports this
        // path as verified.
        QFile::remove(end.path);
        end.outcome = TUpdateDownloadOutcome::Cancelled;
    }
    m_timer.stop();
    m_cancel->setEnabled(false);
    // The bar is filled for every outcome, failures and cancels included, just before the window
    // closes.
    m_progress->setValue(m_progress->maximum());
    if (end.outcome == TUpdateDownloadOutcome::HttpError)
        m_status->setText(end.text);
    // The message comes before close and Finished, in the order that the Finished signal promises
    // its owner.
    TellEnd(end);
    close();
    emit Finished(end.outcome, end.path);
}

void TKelAppUpdateDownloadBox::TellEnd(const End &end)
{
    switch (end.outcome) {
    case TUpdateDownloadOutcome::Verified:
        m_prompt.Ask(WillCloseText(), PromptButton::Ok, PromptIcon::Information);
        return;
    case TUpdateDownloadOutcome::Cancelled:
        return; // said when the user confirmed
    case TUpdateDownloadOutcome::Corrupted:
    case TUpdateDownloadOutcome::HttpError:
    case TUpdateDownloadOutcome::InvalidSource:
    case TUpdateDownloadOutcome::Failed:
        // For every failure kind the download's own text is the message.
        m_prompt.Ask(end.text, PromptButton::Ok, PromptIcon::Error);
        return;
    }
}

} // namespace quarrix
