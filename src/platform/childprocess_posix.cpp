#include "platform/childprocess.h"

#include "platform/codepage.h"
#include "platform/filedescriptor.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace quarrix::platform {

namespace {

constexpr int kHighestNiceValue = -20;
constexpr int kLowestNiceValue = 19;
// Without pidfd_open (kernels before 5.3) the wait looks at the child this often.
constexpr int kReapIntervalMs = 50;

/// Everything the child needs, prepared before fork: between fork and exec the child
/// may only make async-signal-safe calls, so nothing there allocates or locks.
struct ExecImage
{
    QByteArray program;
    QByteArray workingDirectory;
    std::vector<QByteArray> argumentBytes;
    std::vector<char *> argv;
    int outputTarget = -1; ///< the descriptor that becomes standard output, or -1
    bool setNice = false;
    int niceValue = 0;
};

ExecImage BuildImage(const ChildStartInfo &info)
{
    ExecImage image;
    image.program = EncodePath(info.program);
    image.workingDirectory = EncodePath(info.workingDirectory);
    image.argumentBytes.push_back(image.program);
    for (const QString &argument : info.arguments)
        image.argumentBytes.push_back(AnsiEncode(argument));
    for (QByteArray &bytes : image.argumentBytes)
        image.argv.push_back(bytes.data());
    image.argv.push_back(nullptr);
    image.setNice = info.niceValue.has_value();
    image.niceValue = info.niceValue.value_or(0);
    return image;
}

/// A pipe whose both ends are closed on exec.
struct Pipe
{
    FileDescriptor read;
    FileDescriptor write;

    bool Open()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.Reset(fds[0]);
        write.Reset(fds[1]);
        return true;
    }
};

// The child's report of a failed step: the step and errno, written to the report pipe.
[[noreturn]] void FailInChild(int reportFd, ChildStartError::Step step)
{
    const int report[2] = {int(step), errno};
    [[maybe_unused]] const ssize_t written = write(reportFd, report, sizeof report);
    _exit(127);
}

[[noreturn]] void ExecInChild(const ExecImage &image, int reportFd)
{
    if (!image.workingDirectory.isEmpty() && chdir(image.workingDirectory.constData()) != 0)
        FailInChild(reportFd, ChildStartError::ChangeDirectory);
    if (image.outputTarget >= 0 && dup2(image.outputTarget, STDOUT_FILENO) < 0)
        FailInChild(reportFd, ChildStartError::Execute);
    // A priority the system refuses leaves the child at this program's: not a failure.
    if (image.setNice)
        setpriority(PRIO_PROCESS, 0, image.niceValue);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &defaultAction, nullptr);
    // None of this program's descriptors reach the child (the report pipe is closed
    // by the exec itself, telling the parent the start succeeded).
    syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC);
    execve(image.program.constData(), image.argv.data(), environ);
    FailInChild(reportFd, ChildStartError::Execute);
}

// Reads the child's report: nothing when the exec succeeded (the pipe closed empty).
std::optional<ChildStartError> ReadReport(int reportFd)
{
    int report[2] = {0, 0};
    ssize_t got = 0;
    do {
        got = read(reportFd, report, sizeof report);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof report))
        return std::nullopt;
    return ChildStartError{ChildStartError::Step(report[0]), report[1]};
}

void WaitForPid(pid_t pid)
{
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

ChildStartError ExecuteError()
{
    return ChildStartError{ChildStartError::Execute, errno};
}

// The null device as standard output, opened before fork.
bool OpenNullOutput(FileDescriptor &null)
{
    null.Reset(open("/dev/null", O_WRONLY | O_CLOEXEC));
    return null.Get() >= 0;
}

} // namespace

ChildProcess::ChildProcess(qint64 pid, int outputFd) : m_pid(pid), m_outputFd(outputFd) {}

ChildProcess::~ChildProcess()
{
    if (m_outputFd >= 0)
        close(m_outputFd);
    if (!m_exitCode)
        TryReap();
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const ChildStartInfo &info,
                                                  ChildStartError &error)
{
    ExecImage image = BuildImage(info);
    Pipe report;
    Pipe output;
    FileDescriptor null;
    if (!report.Open() || (info.output == ChildOutput::Capture && !output.Open()) ||
        (info.output == ChildOutput::Discard && !OpenNullOutput(null))) {
        error = ExecuteError();
        return nullptr;
    }
    image.outputTarget = info.output == ChildOutput::Capture ? output.write.Get() : null.Get();
    const pid_t pid = fork();
    if (pid < 0) {
        error = ExecuteError();
        return nullptr;
    }
    if (pid == 0)
        ExecInChild(image, report.write.Get());
    report.write.Reset();
    output.write.Reset();
    if (const std::optional<ChildStartError> failed = ReadReport(report.read.Get())) {
        WaitForPid(pid);
        error = *failed;
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, output.read.Release()));
}

std::optional<ChildStartError> ChildProcess::StartDetached(const ChildStartInfo &info)
{
    ExecImage image = BuildImage(info);
    Pipe report;
    FileDescriptor null;
    if (!report.Open() || (info.output != ChildOutput::Inherit && !OpenNullOutput(null)))
        return ExecuteError();
    image.outputTarget = null.Get();
    const pid_t pid = fork();
    if (pid < 0)
        return ExecuteError();
    if (pid == 0) {
        // The program runs in a grandchild whose parent ends at once, so the system
        // reaps it; its own session keeps a Ctrl+C in this program's terminal from it.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild < 0)
            FailInChild(report.write.Get(), ChildStartError::Execute);
        if (grandchild > 0)
            _exit(0);
        ExecInChild(image, report.write.Get());
    }
    report.write.Reset();
    WaitForPid(pid);
    return ReadReport(report.read.Get());
}

std::optional<int> ChildProcess::WaitForExit()
{
    if (m_exitCode)
        return m_exitCode;
    FileDescriptor pidFd(int(syscall(SYS_pidfd_open, pid_t(m_pid), 0U)));
    if (pidFd.Get() >= 0 && QCoreApplication::instance() && QAbstractEventDispatcher::instance())
        WaitWithEventLoop(pidFd.Get());
    else
        WaitBlocking(pidFd.Get());
    if (m_outputFd >= 0) {
        // The rest of the output, without waiting for programs the child started that
        // may still hold the pipe open.
        fcntl(m_outputFd, F_SETFL, fcntl(m_outputFd, F_GETFL) | O_NONBLOCK);
        while (ReadOutput()) {
        }
    }
    return m_exitCode;
}

bool ChildProcess::ReadOutput()
{
    char buffer[65536];
    ssize_t got = 0;
    do {
        got = read(m_outputFd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    m_output.append(buffer, got);
    return true;
}

bool ChildProcess::TryReap()
{
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(pid_t(m_pid), &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped < 0) {
        m_waitError = errno;
        return true;
    }
    if (reaped == 0)
        return false;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

void ChildProcess::WaitWithEventLoop(int pidFd)
{
    QEventLoop loop;
    QSocketNotifier exited(pidFd, QSocketNotifier::Read);
    QObject::connect(&exited, &QSocketNotifier::activated, &loop, [this, &loop] {
        if (TryReap())
            loop.quit();
    });
    std::unique_ptr<QSocketNotifier> output;
    if (m_outputFd >= 0) {
        output = std::make_unique<QSocketNotifier>(m_outputFd, QSocketNotifier::Read);
        QObject::connect(output.get(), &QSocketNotifier::activated, &loop, [this, &output] {
            if (!ReadOutput())
                output->setEnabled(false);
        });
    }
    if (!TryReap())
        loop.exec();
}

void ChildProcess::WaitBlocking(int pidFd)
{
    pollfd fds[2] = {{pidFd, POLLIN, 0}, {m_outputFd, POLLIN, 0}};
    const int timeout = pidFd >= 0 ? -1 : kReapIntervalMs;
    while (!TryReap()) {
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
            m_waitError = errno;
            return;
        }
        if (fds[1].revents && !ReadOutput())
            fds[1].fd = -1;
    }
}

int LowestAllowedNiceValue()
{
    if (geteuid() == 0)
        return kHighestNiceValue;
    rlimit limit = {};
    if (getrlimit(RLIMIT_NICE, &limit) != 0)
        return CurrentNiceValue();
    // RLIMIT_NICE holds 20 - the lowest nice value allowed.
    const int ceiling = limit.rlim_cur == RLIM_INFINITY
                            ? kHighestNiceValue
                            : 20 - int(std::min<rlim_t>(limit.rlim_cur, 40));
    return std::clamp(std::min(ceiling, CurrentNiceValue()), kHighestNiceValue, kLowestNiceValue);
}

int CurrentNiceValue()
{
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? value : 0;
}

} // namespace quarrix::platform
