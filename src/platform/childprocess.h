#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace quarrix::platform {

/// Where a started program's standard output goes.
enum class ChildOutput
{
    Inherit, ///< the same as this program's
    Capture, ///< a pipe read by ChildProcess::WaitForExit
    Discard  ///< the null device
};

/// What to start: a program file by an argument vector, never through a shell, so no
/// argument is ever split, expanded or interpreted.
struct ChildStartInfo
{
    QString program;              ///< path of the program file, as execve takes it
    QStringList arguments;        ///< the arguments after the program's name
    QString workingDirectory;     ///< the child's current directory; empty: this program's
    std::optional<int> niceValue; ///< the child's nice value; none: this program's
    ChildOutput output = ChildOutput::Inherit;
};

/// Why a start failed: the step and the system's error number (errno).
struct ChildStartError
{
    enum Step
    {
        ChangeDirectory,
        Execute
    };
    Step step = Execute;
    int errorNumber = 0;
};

/// A started program that is waited for. Its own file descriptors are closed in the
/// child, and the signal mask and SIGPIPE are set back to their defaults there.
class ChildProcess
{
public:
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    /// Starts the program; on failure `error` says which step failed and why.
    static std::unique_ptr<ChildProcess> Start(const ChildStartInfo &info, ChildStartError &error);
    /// Starts the program without keeping it: it is handed to the system's reaper at
    /// once, so it leaves no zombie behind and outlives this program. Capture is not
    /// possible here and counts as Discard. Returns nothing on success.
    static std::optional<ChildStartError> StartDetached(const ChildStartInfo &info);

    /// Sleeps until the program has ended, reading its captured output meanwhile. On a
    /// thread with an event loop the loop keeps running (the window stays responsive);
    /// otherwise the thread blocks. Returns the exit code, or 128 + the signal number
    /// when a signal ended the program; nothing when the system could not tell
    /// (WaitError() gives its errno).
    std::optional<int> WaitForExit();
    int WaitError() const { return m_waitError; }
    /// The bytes the program wrote to its standard output (with ChildOutput::Capture).
    const QByteArray &Output() const { return m_output; }
    qint64 ProcessId() const { return m_pid; }

private:
    ChildProcess(qint64 pid, int outputFd);
    bool ReadOutput();
    bool TryReap();
    void WaitWithEventLoop(int pidFd);
    void WaitBlocking(int pidFd);

    qint64 m_pid = 0;
    int m_outputFd = -1;
    std::optional<int> m_exitCode;
    int m_waitError = 0;
    QByteArray m_output;
};

/// The lowest nice value this process may give a child without privileges (a lower
/// value means a higher priority).
int LowestAllowedNiceValue();
/// The nice value of this process.
int CurrentNiceValue();

} // namespace quarrix::platform
