#pragma once

#include <QCommandLineParser>
#include <QString>
#include <optional>

namespace quarrix::cli {

/// Standard output and error of the command line, in the system's code page.
class Console
{
public:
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
};

/// Exit statuses of the command line.
enum ExitStatus
{
    kExitOk = 0,
    kExitFailure = 1,
    kExitUsage = 2
};

} // namespace quarrix::cli
