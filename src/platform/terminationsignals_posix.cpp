/*
 * Routes SIGTERM and SIGINT through a self-pipe: the handler writes each signal's number as one
 * byte, and a socket notifier on the read end wakes the event loop, which drains the pipe and
 * emits Received once per byte. The pipe ends live in a file-scope array, so the constructor
 * installs the handlers only after the pipe and notifier exist, and the destructor restores
 * default handling before closing the pipe.
 */
#include "platform/terminationsignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quarrix::platform {

namespace {
// The handler may only make async-signal-safe calls: it writes the signal number into a
// pipe whose other end the event loop watches.
int g_signalPipe[2] = {-1, -1};

void WriteSignalToPipe(int signalNumber)
{
    // errno is put back because the code the signal interrupted may be reading it, and write can
    // change it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void SetHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this,
            &TerminationSignals::ReadPendingSignals);
    SetHandler(SIGTERM, WriteSignalToPipe);
    SetHandler(SIGINT, WriteSignalToPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    SetHandler(SIGTERM, SIG_DFL);
    SetHandler(SIGINT, SIG_DFL);
    m_notifier.reset();
    ::close(g_signalPipe[0]);
    ::close(g_signalPipe[1]);
    g_signalPipe[0] = g_signalPipe[1] = -1;
}

void TerminationSignals::ReadPendingSignals()
{
    unsigned char byte = 0;
    while (::read(g_signalPipe[0], &byte, 1) == 1)
        emit Received(byte);
}

} // namespace quarrix::platform
