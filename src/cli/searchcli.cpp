#include "cli/searchcli.h"

#include "cli/console.h"
#include "cli/progressline.h"
#include "cli/rowformatter.h"
#include "commands/searchcommand.h"
#include "platform/terminal.h"
#include "search/kelfilefind.h"
#include "settings/optionsrecord.h"

#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

struct SearchArguments
{
    TSearchRequest request;
    TOptionsRecord options;
    RowFormat format = RowFormat::Tsv;
};

void AddOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {{u"m"_s, u"mask"_s}, u"File masks, ';'-separated (default *.*)."_s, u"MASKS"_s},
        {{u"s"_s, u"string"_s}, u"Search string; * ? and [...] are wildcards."_s, u"TEXT"_s},
        {{u"c"_s, u"case-sensitive"_s}, u"Compare letters exactly."_s},
        {{u"n"_s, u"no-recursive"_s}, u"List the start directories only."_s},
        {{u"o"_s, u"option"_s},
         u"Set an option by its stored name (repeatable)."_s,
         u"NAME=VALUE"_s},
        {{u"f"_s, u"format"_s}, u"Output format: table, tsv, csv or json."_s, u"FORMAT"_s},
        {{u"h"_s, u"help"_s}, u"Show this help."_s},
    });
}

// Several arguments and ";" inside one argument both separate directories.
QString JoinDirectories(const QStringList &arguments)
{
    QStringList directories;
    for (const QString &argument : arguments)
        directories += argument.split(u';', Qt::SkipEmptyParts);
    return directories.join(u';');
}

void WarnAboutMissingDirectories(const QString &directories)
{
    for (const QString &directory : directories.split(u';', Qt::SkipEmptyParts)) {
        if (!QFileInfo(directory).isDir())
            Console::Error(u"warning: not a directory, skipped: %1"_s.arg(directory));
    }
}

// Returns an empty text on success, else the usage error.
QString ReadArguments(const QCommandLineParser &parser, SearchArguments &args)
{
    if (parser.positionalArguments().isEmpty())
        return u"no start directory given"_s;
    args.request.startDirectories = JoinDirectories(parser.positionalArguments());
    args.request.masks = parser.isSet(u"mask"_s) ? parser.value(u"mask"_s) : u"*.*"_s;
    args.request.searchString = parser.value(u"string"_s);
    args.request.caseSensitive = parser.isSet(u"case-sensitive"_s);
    args.request.recursive = !parser.isSet(u"no-recursive"_s);
    for (const QString &assignment : parser.values(u"option"_s)) {
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals <= 0)
            return u"option assignment \"%1\" is not NAME=VALUE"_s.arg(assignment);
        QString error;
        if (!OptionsTable::SetFromText(args.options, assignment.left(equals),
                                       assignment.mid(equals + 1), &error))
            return error;
    }
    const bool toTerminal = platform::IsTerminal(platform::StandardStream::Output);
    args.format = toTerminal ? RowFormat::Table : RowFormat::Tsv;
    if (parser.isSet(u"format"_s) &&
        !RowFormatter::ParseFormat(parser.value(u"format"_s), args.format))
        return u"unknown format \"%1\" (table, tsv, csv or json)"_s.arg(parser.value(u"format"_s));
    return {};
}

} // namespace

QString SearchCli::UsageText()
{
    return u"usage: quarrix-cli search [-m MASKS] [-s TEXT] [-c] [-n] [-o NAME=VALUE]... "
           "[-f table|tsv|csv|json] DIR..."_s;
}

int SearchCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    AddOptions(parser);
    parser.addPositionalArgument(u"DIR"_s, u"Start directories."_s, u"DIR..."_s);
    if (!parser.parse(arguments))
        return Console::UsageError(parser.errorText(), UsageText());
    if (parser.isSet(u"help"_s)) {
        Console::Out((UsageText() + u"\n\n"_s + parser.helpText()).toUtf8());
        return kExitOk;
    }
    SearchArguments args;
    if (const QString error = ReadArguments(parser, args); !error.isEmpty())
        return Console::UsageError(error, UsageText());
    WarnAboutMissingDirectories(args.request.startDirectories);

    TKelFileFind finder;
    TSearchCommand::DesignFinder(finder);
    TSearchCommand::ApplyFinderOptions(finder, args.options);
    ProgressLine progress;
    finder.SetOnChangeDirectory([&progress](TKelFileFind *, const QString &directory) {
        progress.Show(u"Searching "_s + directory);
    });
    TSearchHooks hooks;
    hooks.status = [&progress](const QString &text) {
        progress.Show(text);
    };
    const TSearchOutcome outcome = TSearchCommand(finder, args.options).Run(args.request, hooks);
    progress.Clear();

    const bool written = Console::Out(RowFormatter::Format(args.format, outcome.rows));
    Console::Err(outcome.statusText);
    if (!written) {
        Console::Error(u"cannot write the list to standard output"_s);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace quarrix::cli
