#include "cli/console.h"

#include "platform/codepage.h"
#include "platform/fileops.h"
#include "platform/terminal.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

bool Console::Out(const QByteArray &bytes)
{
    if (platform::WriteAll(platform::StandardStream::Output, bytes))
        return true;
    if (s_outputError.isEmpty())
        s_outputError = platform::LastErrorText();
    return false;
}

void Console::Err(const QString &line)
{
    platform::WriteAll(platform::StandardStream::Error, platform::AnsiEncode(line + u'\n'));
}

void Console::Error(const QString &message)
{
    Err(u"quarrix-cli: "_s + message);
}

int Console::UsageError(const QString &message, const QString &usage)
{
    Error(message);
    Err(usage);
    return kExitUsage;
}

std::optional<int> Console::ParseArguments(QCommandLineParser &parser, const QStringList &arguments,
                                           const QString &usage)
{
    if (!parser.parse(arguments))
        return UsageError(parser.errorText(), usage);
    if (parser.isSet(u"help"_s)) {
        Out(platform::AnsiEncode(usage + u"\n\n"_s + parser.helpText()));
        return kExitOk;
    }
    return std::nullopt;
}

int Console::ExitStatus(int status)
{
    if (s_outputError.isEmpty())
        return status;
    Error(u"cannot write to standard output: "_s + s_outputError);
    return kExitFailure;
}

} // namespace quarrix::cli
