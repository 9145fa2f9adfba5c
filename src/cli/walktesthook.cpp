/*
 * Builds the test hook from two environment variables, returning an empty hook when both are
 * unset.
 */
#include "cli/walktesthook.h"

#include <QDir>
#include <QFile>
#include <new>

namespace quarrix::cli {

namespace {

QString DirectoryFrom(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    // Cleaned before the exact comparison in the hook.
    return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

void WaitForEndOfInput()
{
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll();
}

} // namespace

TKelFileFind::TDirectoryHook WalkTestHook::FromEnvironment()
{
    const QString failAt = DirectoryFrom("QUARRIX_TEST_WALK_FAIL");
    const QString holdAt = DirectoryFrom("QUARRIX_TEST_WALK_HOLD");
    if (failAt.isEmpty() && holdAt.isEmpty())
        return {};
    return [failAt, holdAt](const QString &directory) {
        // Holding comes first, so a directory named by both variables waits for end of input and
        // then fails.
        if (directory == holdAt)
            WaitForEndOfInput();
        if (directory == failAt)
            throw std::bad_alloc();
    };
}

} // namespace quarrix::cli
