#include "cli/filecommandcli.h"

#include "cli/console.h"
#include "cli/progressline.h"
#include "core/streamprompt.h"
#include "platform/codepage.h"
#include "platform/terminal.h"

#include <QTextStream>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

void FileCommandCli::AddYesOption(QCommandLineParser &parser)
{
    parser.addOption({{u"y"_s, u"yes"_s}, u"Answer Yes to All: ask nothing."_s});
}

QString FileCommandCli::CheckCanAsk(bool wouldAsk, const QString &optionName)
{
    if (!wouldAsk || platform::IsTerminal(platform::StandardStream::Input))
        return {};
    return u"standard input is not a terminal, so no question can be asked: pass --yes, "
           "or -o %1=0"_s.arg(optionName);
}

PlainRowList FileCommandCli::CheckedRows(const std::vector<ResultRow> &rows)
{
    QList<ResultRow> checked(rows.begin(), rows.end());
    for (ResultRow &row : checked)
        row.checked = true;
    return PlainRowList(checked);
}

int FileCommandCli::RunLoop(PlainRowList &rows, FileJob &job, RunJournal &journal,
                            const std::function<QString(const FileLoopTotals &)> &statusText,
                            const FileDone &fileDone)
{
    ProgressLine progress;
    QTextStream input(stdin);
    StreamPrompt prompt(input, [&progress](const QString &text) {
        progress.Clear();
        platform::WriteAll(platform::StandardStream::Error, platform::AnsiEncode(text));
    });
    FileLoopHooks hooks;
    hooks.pathShown = [&progress](const QString &path) {
        progress.Show(path);
    };
    hooks.fileDone = fileDone ? fileDone : [](const QString &path) {
        Console::Out(platform::AnsiEncode(path + u'\n'));
    };
    hooks.fileFailed = [&progress](const QString &path, const QString &error) {
        progress.Clear();
        Console::Error(u"%1: %2"_s.arg(path, error));
    };
    hooks.journal = &journal;
    const FileLoopTotals totals = FileLoop::Run(rows, job, prompt, hooks);
    progress.Clear();
    Console::Err(statusText(totals));
    return totals.failed > 0 ? kExitFailure : kExitOk;
}

} // namespace quarrix::cli
