#pragma once

#include <QByteArrayView>
#include <QString>
#include <sys/types.h>

namespace quarrix::platform {

/// The operating-system calls through which the program writes, moves and removes the
/// user's files. They behave as the calls they are named after (returning -1 or an
/// error number and setting errno the same way); tests can make one of them fail on its
/// N-th use, so that every failure branch of the code above them can be driven.
class FileCalls
{
public:
    enum class Call
    {
        Open,
        Write,
        Fsync,
        Ftruncate,
        Fallocate,
        Close,
        Rename,
        RenameExchange,
        RenameNoReplace,
        Link,
        Unlink,
        SetAttribute,
        Syncfs,
        Count_
    };

    static int Open(const char *path, int flags, mode_t mode = 0);
    static int OpenAt(int folder, const char *path, int flags, mode_t mode = 0);
    static ssize_t Write(int fd, const void *data, size_t size);
    /// Every byte through Write, going on after a short or interrupted write; false when
    /// a write fails (errno set) or writes nothing.
    static bool WriteAll(int fd, QByteArrayView bytes);
    static int Fsync(int fd);
    static int Ftruncate(int fd, off_t length);
    /// fallocate without flags (no emulation that would need to read): returns the
    /// error number, 0 on success.
    static int Fallocate(int fd, off_t offset, off_t length);
    static int Close(int fd);
    static int Rename(const char *from, const char *to);
    /// renameat2 with RENAME_EXCHANGE: both names must exist and trade places.
    static int RenameExchange(const char *one, const char *other);
    /// renameat2 with RENAME_NOREPLACE.
    static int RenameNoReplace(const char *from, const char *to);
    static int LinkAt(int fromFolder, const char *from, int toFolder, const char *to, int flags);
    static int Unlink(const char *path);
    static int SetAttribute(int fd, const char *name, const void *value, size_t size);
    /// Flushes every file written to the file system that holds `fd`.
    static int Syncfs(int fd);

    /// Test hook: the `nth` use of `call` from now on (1 for the next) fails with
    /// `errorNumber` without doing anything; later uses succeed again.
    static void FailNth(Call call, int nth, int errorNumber);
    /// Test hook: forgets every failure still to come.
    static void ClearFailures();

    /// Test hook for crash tests: when $QUARRIX_TEST_KILL_AT names this step, the process
    /// kills itself with SIGKILL here ("step" at its first pass, "step#3" at its third),
    /// so a test can stop a child at a chosen moment of its work, never by timing.
    static void KillPoint(const char *step);
};

} // namespace quarrix::platform
