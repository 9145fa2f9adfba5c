#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace quarrix::test {

/// What one run of quarrix-cli left: its exit code and its two output streams.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QStringList errLines;
    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

/// Runs a program with the arguments, standard input closed, and optional extra
/// environment variables; with `outputFile` its standard output goes to that file.
inline CliRun RunProgram(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &extra, const QString &outputFile)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    CliRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errLines =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

/// Runs the real quarrix-cli with the arguments, standard input closed, and optional
/// extra environment variables. With `outputFile` its standard output goes to that file
/// (e.g. /dev/full) instead of being read.
inline CliRun RunCli(const QStringList &arguments, const QProcessEnvironment &extra = {},
                     const QString &outputFile = {})
{
    return RunProgram(QStringLiteral(QUARRIX_CLI_PATH), arguments, extra, outputFile);
}

/// The account and group the tests use where file modes must count: root ignores them.
inline QString UnprivilegedUser()
{
    return QStringLiteral("nobody");
}
inline QString UnprivilegedGroup()
{
    return QStringLiteral("nogroup");
}

/// Whether this process is root and so passes every permission check.
inline bool RunningAsRoot()
{
    return ::geteuid() == 0;
}

/// Whether quarrix-cli can run as a user whose file modes are enforced: this process's
/// own user when it is not root, else `UnprivilegedUser()` through setpriv.
inline bool CanRunUnprivileged()
{
    return !RunningAsRoot() || !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

/// Runs quarrix-cli as RunCli does, as the user of `CanRunUnprivileged` (which must hold).
inline CliRun RunCliUnprivileged(const QStringList &arguments,
                                 const QProcessEnvironment &extra = {})
{
    if (!RunningAsRoot())
        return RunCli(arguments, extra);
    const QStringList prefix = {QStringLiteral("--reuid=") + UnprivilegedUser(),
                                QStringLiteral("--regid=") + UnprivilegedGroup(),
                                QStringLiteral("--clear-groups"), QStringLiteral(QUARRIX_CLI_PATH)};
    return RunProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")), prefix + arguments,
                      extra, {});
}

/// Gives a folder tree to the user of RunCliUnprivileged (nothing to do when that user is
/// this process's own); false when it could not be given.
inline bool HandToUnprivilegedUser(const QString &path)
{
    if (!RunningAsRoot())
        return true;
    const QString owner = UnprivilegedUser() + u':' + UnprivilegedGroup();
    return QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), owner, path}) == 0;
}

} // namespace quarrix::test
