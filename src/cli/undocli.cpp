/*
 * Runs the undo command. After option parsing, --list prints each kept run's list line. Otherwise
 * one run is chosen, either the one named or RunUndo::LastRun(). Unless --yes is given, the user
 * is asked on the terminal before RunUndo::Undo takes the run back. Report then prints what was
 * put back and what was left alone, and turns any leftover or error into kExitFailure.
 */
#include "cli/undocli.h"

#include "cli/console.h"
#include "cli/filecommandcli.h"
#include "commands/runstore.h"
#include "commands/runundo.h"
#include "core/streamprompt.h"
#include "platform/codepage.h"
#include "platform/terminal.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

int ListRuns()
{
    for (const RunRecord &run : RunStore::Runs())
        Console::Out(platform::AnsiEncode(run.ListLine() + u'\n'));
    return kExitOk;
}

bool UserAgrees(const RunRecord &run)
{
    // The answer is read from standard input and the question is written to standard error,
    // leaving standard output for results.
    QTextStream input(stdin);
    StreamPrompt prompt(input, [](const QString &text) {
        platform::WriteAll(platform::StandardStream::Error, platform::AnsiEncode(text));
    });
    return prompt.Ask(u"Do you want to undo "_s + RunUndo::Summary(run) + u'?',
                      PromptButton::Yes | PromptButton::No, PromptIcon::Question) == mrYes;
}

int Report(const UndoResult &result)
{
    for (const QString &path : result.putBack)
        Console::Out(platform::AnsiEncode(path + u'\n'));
    for (const QString &line : result.leftAlone)
        Console::Out(platform::AnsiEncode(line + u'\n'));
    if (!result.error.isEmpty())
        Console::Error(result.error);
    Console::Err(RunUndo::StatusText(result));
    // Success only when nothing was left alone and no error came back.
    return result.leftAlone.isEmpty() && result.error.isEmpty() ? kExitOk : kExitFailure;
}

} // namespace

QString UndoCli::UsageText()
{
    return u"usage: quarrix-cli undo [RUN] [--yes] | quarrix-cli undo --list"_s;
}

int UndoCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({{u"h"_s, u"help"_s}, u"Show this help."_s});
    parser.addOption({u"list"_s, u"List the runs kept, newest first."_s});
    FileCommandCli::AddYesOption(parser);
    parser.addPositionalArgument(u"RUN"_s, u"The run to undo (the newest by default)."_s,
                                 u"[RUN]"_s);
    // When ParseArguments gives an exit status, the command ends with it.
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return Console::UsageError(u"more than one run given"_s, UsageText());
    if (parser.isSet(u"list"_s))
        return ListRuns();
    const bool yes = parser.isSet(u"yes"_s);
    // Checked before any run is looked up: without --yes the question needs a terminal on standard
    // input.
    if (!yes && !platform::IsTerminal(platform::StandardStream::Input))
        return Console::UsageError(
            u"standard input is not a terminal, so no question can be asked: pass --yes"_s,
            UsageText());

    const std::optional<RunRecord> run =
        positional.isEmpty() ? RunUndo::LastRun() : RunUndo::Find(positional.first());
    // A named run that is missing is a failure; no run at all only means there is nothing to undo,
    // which succeeds.
    if (!run) {
        if (!positional.isEmpty()) {
            Console::Error(u"no run "_s + positional.first());
            return kExitFailure;
        }
        Console::Err(u"Nothing to undo."_s);
        return kExitOk;
    }
    if (run->undone) {
        Console::Err(u"Nothing to undo: run "_s + run->id + u" was undone already."_s);
        return kExitOk;
    }
    // Declining ends with success, and Undo is never called.
    if (!yes && !UserAgrees(*run))
        return kExitOk;
    return Report(RunUndo::Undo(*run));
}

} // namespace quarrix::cli
