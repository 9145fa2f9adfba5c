#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quarrix::test {

/// What one run of quarrix-cli left: its exit code and its two output streams.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QStringList errLines;
    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

/// Runs the real quarrix-cli through a program that starts it (such as setpriv with
/// its options, `through`), with the arguments, standard input closed, and optional
/// extra environment variables.
inline CliRun RunCliThrough(const QStringList &through, const QStringList &arguments,
                            const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    const QStringList command = through + QStringList{QStringLiteral(QUARRIX_CLI_PATH)} + arguments;
    process.start(command.first(), command.mid(1));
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
/// extra environment variables.
inline CliRun RunCli(const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    return RunCliThrough({}, arguments, extra);
}

} // namespace quarrix::test
