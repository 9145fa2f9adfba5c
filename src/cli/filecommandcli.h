#pragma once

#include "commands/fileloop.h"
#include "commands/plainrowlist.h"

#include <QCommandLineParser>
#include <QString>
#include <functional>
#include <vector>

namespace quarrix::cli {

/// What `replace` and `delete` share on the command line: every found file as a checked
/// row, the per-file question on the terminal, each processed path on standard output,
/// each failure and then the final status text on standard error.
class FileCommandCli
{
public:
    /// Adds --yes (answer Yes to All).
    static void AddYesOption(QCommandLineParser &parser);

    /// Whether the command may run: it refuses when it would ask but standard input is
    /// not a terminal; the error then says to pass --yes or turn the option off.
    static QString CheckCanAsk(bool wouldAsk, const QString &optionName);

    /// One checked row per found file.
    static PlainRowList CheckedRows(const std::vector<ResultRow> &rows);

    /// What is written for a file done; by default its path on a line of its own.
    using FileDone = std::function<void(const QString &path)>;

    /// Runs the per-file loop, journaled in `journal`, and reports; returns the exit
    /// status: 0 when no file failed, 1 otherwise.
    static int RunLoop(PlainRowList &rows, FileJob &job, RunJournal &journal,
                       const std::function<QString(const FileLoopTotals &)> &statusText,
                       const FileDone &fileDone = {});
};

} // namespace quarrix::cli
