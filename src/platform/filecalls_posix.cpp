/*
 * Wraps each POSIX file call so that a planned failure can take the place of the real call,
 * leaving errno set as a real failure would. FailNth arms one kind of call and ClearFailures
 * disarms all of them. Every wrapper checks InjectedFailure first, against one shared plan guarded
 * by a mutex. KillPoint separately ends the process with SIGKILL at a step named by an environment
 * variable.
 */
#include "platform/filecalls.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/xattr.h>
#include <unistd.h>

namespace quarrix::platform {

namespace {

constexpr size_t kCallCount = size_t(FileCalls::Call::Count_);

// Per call: how many uses remain before the injected failure (0: none planned), and
// its error number. Guarded by a mutex; `anyPlanned` keeps the usual path lock-free.
struct PlannedFailures
{
    std::mutex mutex;
    std::array<int, kCallCount> remaining{};
    std::array<int, kCallCount> errorNumber{};
    std::atomic<bool> anyPlanned{false};
};

PlannedFailures &Planned()
{
    static PlannedFailures planned;
    return planned;
}

bool InjectedFailure(FileCalls::Call call)
{
    PlannedFailures &planned = Planned();
    // Relaxed ordering is enough here: the flag only decides whether to take the lock, and the
    // counters themselves are read under it.
    if (!planned.anyPlanned.load(std::memory_order_relaxed))
        return false;
    const std::lock_guard lock(planned.mutex);
    int &remaining = planned.remaining[size_t(call)];
    // Counts down and fails only the use that reaches zero. With FailNth(call, 3, e), two uses
    // pass and the third fails. The count then stays 0, so later uses are real.
    if (remaining == 0 || --remaining != 0)
        return false;
    errno = planned.errorNumber[size_t(call)];
    return true;
}

} // namespace

int FileCalls::Open(const char *path, int flags, mode_t mode)
{
    // Shares the Call::Open plan with OpenAt; AT_FDCWD makes openat resolve a relative path as
    // open would.
    return OpenAt(AT_FDCWD, path, flags, mode);
}

int FileCalls::OpenAt(int folder, const char *path, int flags, mode_t mode)
{
    return InjectedFailure(Call::Open) ? -1 : ::openat(folder, path, flags, mode);
}

ssize_t FileCalls::Write(int fd, const void *data, size_t size)
{
    return InjectedFailure(Call::Write) ? -1 : ::write(fd, data, size);
}

bool FileCalls::WriteAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype size = bytes.size();
    while (size > 0) {
        const ssize_t written = Write(fd, data, size_t(size));
        // A retry is a new use, so a planned failure with EINTR fails one attempt and the retry
        // then goes to the real call.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also counts as failure, which stops the loop from spinning
        // forever.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

int FileCalls::Fsync(int fd)
{
    return InjectedFailure(Call::Fsync) ? -1 : ::fsync(fd);
}

int FileCalls::Ftruncate(int fd, off_t length)
{
    return InjectedFailure(Call::Ftruncate) ? -1 : ::ftruncate(fd, length);
}

int FileCalls::Fallocate(int fd, off_t offset, off_t length)
{
    // Unlike the other wrappers, this returns the error number itself (0 on success) rather than
    // -1.
    if (InjectedFailure(Call::Fallocate))
        return errno;
    return ::fallocate(fd, 0, offset, length) == 0 ? 0 : errno;
}

int FileCalls::Close(int fd)
{
    if (InjectedFailure(Call::Close)) {
        // The descriptor is gone either way, as after a real failed close.
        const int injected = errno;
        ::close(fd);
        // ::close may set errno itself, so the planned error number is put back.
        errno = injected;
        return -1;
    }
    return ::close(fd);
}

int FileCalls::Rename(const char *from, const char *to)
{
    return InjectedFailure(Call::Rename) ? -1 : ::rename(from, to);
}

int FileCalls::RenameExchange(const char *one, const char *other)
{
    return InjectedFailure(Call::RenameExchange)
               ? -1
               : ::renameat2(AT_FDCWD, one, AT_FDCWD, other, RENAME_EXCHANGE);
}

int FileCalls::RenameNoReplace(const char *from, const char *to)
{
    return InjectedFailure(Call::RenameNoReplace)
               ? -1
               : ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int FileCalls::LinkAt(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    return InjectedFailure(Call::Link) ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
}

int FileCalls::Unlink(const char *path)
{
    return InjectedFailure(Call::Unlink) ? -1 : ::unlink(path);
}

int FileCalls::SetAttribute(int fd, const char *name, const void *value, size_t size)
{
    return InjectedFailure(Call::SetAttribute) ? -1 : ::fsetxattr(fd, name, value, size, 0);
}

int FileCalls::Syncfs(int fd)
{
    return InjectedFailure(Call::Syncfs) ? -1 : ::syncfs(fd);
}

void FileCalls::FailNth(Call call, int nth, int errorNumber)
{
    PlannedFailures &planned = Planned();
    const std::lock_guard lock(planned.mutex);
    // nth counts from the next use, and 0 cancels the plan for this call. A later FailNth for the
    // same call replaces the earlier plan.
    planned.remaining[size_t(call)] = nth;
    planned.errorNumber[size_t(call)] = errorNumber;
    planned.anyPlanned = true;
}

void FileCalls::ClearFailures()
{
    PlannedFailures &planned = Planned();
    const std::lock_guard lock(planned.mutex);
    // The error numbers are left as they are; with every count at 0 they are never read.
    planned.remaining.fill(0);
    planned.anyPlanned = false;
}

void FileCalls::KillPoint(const char *step)
{
    const QByteArray wanted = qgetenv("QUARRIX_TEST_KILL_AT");
    if (wanted.isEmpty())
        return;
    const qsizetype hash = wanted.indexOf('#');
    if (wanted.left(hash < 0 ? wanted.size() : hash) != step)
        return;
    static std::atomic<int> passes{0};
    // Without "#", the first matching pass kills. A count that is not a number gives 0, which the
    // counter (1 or more after the increment) never equals. The counter counts only matching
    // passes and is shared by every step.
    const int wantedPass = hash < 0 ? 1 : wanted.mid(hash + 1).toInt();
    // SIGKILL cannot be caught, so nothing after this point runs, as with a process killed from
    // outside.
    if (++passes == wantedPass)
        ::raise(SIGKILL);
}

} // namespace quarrix::platform
