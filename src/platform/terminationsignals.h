#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace quarrix::platform {

/// Turns the requests to end the program (SIGTERM from a desktop logout or `kill`,
/// SIGINT from Ctrl+C in the starting terminal) into a signal on the event loop, so the
/// program can close its windows the ordinary way and save its settings. While an
/// instance lives it owns the handling of both signals; one instance at a time.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    /// Gives both signals back their default handling.
    ~TerminationSignals() override;

signals:
    void Received(int signalNumber);

private:
    void ReadPendingSignals();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace quarrix::platform
