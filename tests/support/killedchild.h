#pragma once

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace quarrix::test {

/// Runs `work` in a forked child whose $QUARRIX_TEST_KILL_AT names `step`, so the child
/// kills itself with SIGKILL when its work reaches that step. Returns whether it died
/// that way (a child that finishes its work exits normally instead).
inline bool RunKilledAt(const char *step, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QUARRIX_TEST_KILL_AT", step, 1);
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace quarrix::test
