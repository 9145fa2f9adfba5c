#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace quarrix::cli {

/// Standard output and error of the command line, in the system's code page.
class Console
{
public:
    /// Writes to standard output; false when it cannot be written. A loss is kept for
    /// `ExitStatus`, so a caller need not report it itself.
    static bool Out(const QByteArray &bytes);
    static void Err(const QString &line);
    /// "quarrix-cli: <message>" on standard error.
    static void Error(const QString &message);
    /// A usage error: the message and a hint, exit status 2.
    static int UsageError(const QString &message, const QString &usage);
    /// Parses a command's arguments. Returns the exit status when the command ends
    /// here (a usage error, or its help shown), else nothing.
    static std::optional<int> ParseArguments(QCommandLineParser &parser,
                                             const QStringList &arguments, const QString &usage);

    /// The exit status of a command that ended with `status`. Every command follows one
    /// rule: when part of its standard output was lost (a full disk, a closed pipe), it
    /// says so on standard error and exits with 1, since a script reading that output
    /// would otherwise take a partial list for a complete one.
    static int ExitStatus(int status);

private:
    /// The operating system's text for the first lost write to standard output, empty
    /// while none was lost. Used by the main thread only.
    static inline QString s_outputError;
};

/// Exit statuses of the command line.
enum ExitStatus
{
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2
};

} // namespace quarrix::cli
