/*
 * Turns the search command's arguments into a search request and an options record, runs the
 * search with a progress line on standard error, and writes the found rows in the chosen format.
 * ReadSearchArguments loads stored options before applying the -o assignments, so the assignments
 * win. Search wires the finder's directory changes and the command's hooks to the progress line
 * and, when one is given, to a RowStream. Run either finishes the stream or formats all rows once
 * the search ends, then optionally exports CSV and lists skipped files. ReplaceCli reuses
 * AddSearchOptions, ReadSearchArguments, Search and ReportFailedSearch.
 */
#include "cli/searchcli.h"

#include "cli/console.h"
#include "cli/progressline.h"
#include "cli/rowformatter.h"
#include "cli/rowstream.h"
#include "cli/walktesthook.h"
#include "commands/listviewcsv.h"
#include "core/exception.h"
#include "core/pathhelpers.h"
#include "platform/fileops.h"
#include "platform/terminal.h"
#include "search/kelfilefind.h"
#include "settings/optionspersistence.h"
#include "settings/optionsrecord.h"
#include "settings/settingsfolder.h"
#include "settings/sqliteregistryhive.h"

#include <QCommandLineParser>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

constexpr QStringView kCsvExtension = u".csv";

// Several arguments and ";" inside one argument both separate directories.
QString JoinDirectories(const QStringList &arguments)
{
    // For example, the arguments "a;b" and "c;;" give "a;b;c": empty pieces are dropped.
    QStringList directories;
    for (const QString &argument : arguments)
        directories += argument.split(u';', Qt::SkipEmptyParts);
    return directories.join(u';');
}

void WarnAboutMissingDirectories(const QString &directories)
{
    for (const QString &directory : directories.split(u';', Qt::SkipEmptyParts)) {
        // A path with no status, or one that is not a directory, only draws a warning; the search
        // still runs.
        const std::optional<platform::FileStatus> status = platform::StatusOf(directory);
        if (!status || !status->isDirectory)
            Console::Error(u"warning: not a directory, skipped: %1"_s.arg(directory));
    }
}

// Returns an empty text on success, else the usage error.
QString ReadOutputArguments(const QCommandLineParser &parser, RowFormat &format)
{
    const bool toTerminal = platform::IsTerminal(platform::StandardStream::Output);
    // Without -f, a terminal gets a table and a pipe or file gets TSV.
    format = toTerminal ? RowFormat::Table : RowFormat::Tsv;
    if (parser.isSet(u"format"_s) && !RowFormatter::ParseFormat(parser.value(u"format"_s), format))
        return u"unknown format \"%1\" (table, tsv, csv or json)"_s.arg(parser.value(u"format"_s));
    // As the window's export: only a name ending exactly in ".csv" is written.
    if (parser.isSet(u"export"_s) &&
        PathHelpers::ExtractFileExt(parser.value(u"export"_s)) != kCsvExtension)
        return u"the export file name must end in \".csv\""_s;
    return {};
}

// One "FULLPATH<TAB>REASON" line per file.
void WriteSkippedFiles(const std::vector<SkippedFile> &files)
{
    for (const SkippedFile &file : files)
        Console::Err(file.path + u'\t' + file.reason);
}

bool ExportRows(const QString &fileName, const std::vector<ResultRow> &rows)
{
    QString error;
    if (ListViewCsv::WriteListViewCsv(QList<ResultRow>(rows.begin(), rows.end()), fileName, true,
                                      &error))
        return true;
    Console::Error(u"cannot write %1: %2"_s.arg(fileName, error));
    return false;
}

} // namespace

namespace {

// The store's getters give an option's default for anything they cannot read, without
// a word; the store is opened and the options' key read here first, where a failure
// reaches the user.
void CheckStoredOptionsReadable()
{
    // Called only inside LoadStoredOptions' try block, so an Exception raised while opening the
    // store or listing the key's values becomes the warning there.
    const std::unique_ptr<RegistryHive> hive = SqliteRegistryHive::OpenRoot(hkCurrentUser);
    if (const auto key = hive->OpenKey(ProgramStoreKey() + u"\\Options"_s, kKeyRead, false))
        hive->ValueNames(*key);
}

// Options not given on the command line take their stored values. The store is only
// read: a search never writes settings, so without a store it does not create one.
void LoadStoredOptions(TOptionsRecord &options)
{
    // With no hive file, the options keep the values they had on entry.
    if (!QFileInfo::exists(SettingsFolder::HiveFile(hkCurrentUser)))
        return;
    try {
        CheckStoredOptionsReadable();
        TKelRegistryEnhanced store;
        store.SetKey(ProgramStoreKey());
        LoadOptionsFromRegistry(store, options);
    } catch (const Exception &error) {
        // The failure is only a warning; ReadSearchArguments goes on to apply the -o assignments
        // and the search still runs.
        Console::Error(u"warning: stored options not read, defaults used: "_s + error.Message());
    }
}

// Lists every descriptor's name, joined by ", ", for the -o help text.
QString OptionNames()
{
    QStringList names;
    for (const OptionDescriptor &option : OptionsTable::Descriptors())
        names.append(option.name);
    return names.join(u", "_s);
}
} // namespace

void SearchCli::AddSearchOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {{u"m"_s, u"mask"_s}, u"File masks, ';'-separated (default *.*)."_s, u"MASKS"_s},
        {{u"s"_s, u"string"_s}, u"Search string; * ? and [...] are wildcards."_s, u"TEXT"_s},
        {{u"c"_s, u"case-sensitive"_s}, u"Compare letters exactly."_s},
        {{u"n"_s, u"no-recursive"_s}, u"List the start directories only."_s},
        {{u"o"_s, u"option"_s},
         u"Set an option by its stored name (repeatable): "_s + OptionNames() + u'.',
         u"NAME=VALUE"_s},
        {{u"h"_s, u"help"_s}, u"Show this help."_s},
    });
}

QString SearchCli::ReadSearchArguments(const QCommandLineParser &parser, SearchArguments &args)
{
    if (parser.positionalArguments().isEmpty())
        return u"no start directory given"_s;
    args.request.startDirectories = JoinDirectories(parser.positionalArguments());
    args.request.masks = parser.isSet(u"mask"_s) ? parser.value(u"mask"_s) : u"*.*"_s;
    args.request.searchString = parser.value(u"string"_s);
    args.request.caseSensitive = parser.isSet(u"case-sensitive"_s);
    args.request.recursive = !parser.isSet(u"no-recursive"_s);
    // Stored options load before the -o loop, so a command-line assignment overrides the stored
    // value of the same option.
    LoadStoredOptions(args.options);
    for (const QString &assignment : parser.values(u"option"_s)) {
        const qsizetype equals = assignment.indexOf(u'=');
        // Rejects a text with no '=' (index -1) and one with an empty name, such as "=x" (index
        // 0); "Name=" passes with an empty value.
        if (equals <= 0)
            return u"option assignment \"%1\" is not NAME=VALUE"_s.arg(assignment);
        QString error;
        const QString name = assignment.left(equals);
        // Splits at the first '=', so "A=b=c" sets A to "b=c".
        if (!OptionsTable::SetFromText(args.options, name, assignment.mid(equals + 1), &error))
            return error;
        // The window's two switches are options of the record too: given here they act
        // as -c and -n do (their stored states belong to the window alone).
        if (name.compare(u"CaseSensitive"_s, Qt::CaseInsensitive) == 0)
            args.request.caseSensitive = args.options.CaseSensitive;
        else if (name.compare(u"Recursive"_s, Qt::CaseInsensitive) == 0)
            args.request.recursive = args.options.Recursive;
    }
    return {};
}

QString SearchCli::UsageText()
{
    return u"usage: quarrix-cli search [-m MASKS] [-s TEXT] [-c] [-n] [-o NAME=VALUE]... "
           "[-f table|tsv|csv|json] [--export FILE.csv] [--skipped] DIR..."_s;
}

int SearchCli::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    AddSearchOptions(parser);
    parser.addOptions({
        {{u"f"_s, u"format"_s}, u"Output format: table, tsv, csv or json."_s, u"FORMAT"_s},
        {u"export"_s, u"Also write the list to a CSV file (name ending in .csv)."_s, u"FILE"_s},
        {u"skipped"_s, u"Also list on standard error the files not searched, with why."_s},
    });
    parser.addPositionalArgument(u"DIR"_s, u"Start directories."_s, u"DIR..."_s);
    if (const auto exit = Console::ParseArguments(parser, arguments, UsageText()))
        return *exit;
    SearchArguments args;
    // The initial Tsv is replaced by ReadOutputArguments, which runs only after the search
    // arguments were read without error.
    RowFormat format = RowFormat::Tsv;
    QString error = ReadSearchArguments(parser, args);
    if (error.isEmpty())
        error = ReadOutputArguments(parser, format);
    if (!error.isEmpty())
        return Console::UsageError(error, UsageText());

    RowStream stream(format);
    const TSearchOutcome outcome = Search(args, &stream);
    // Rows streamed during the search are completed by Finish; otherwise every row is formatted at
    // once after the search.
    const bool written = outcome.rowsStreamed
                             ? stream.Finish()
                             : Console::Out(RowFormatter::Format(format, outcome.rows));
    // The export is attempted even when writing the list failed.
    const bool exported =
        !parser.isSet(u"export"_s) || ExportRows(parser.value(u"export"_s), outcome.rows);
    if (parser.isSet(u"skipped"_s))
        WriteSkippedFiles(outcome.skippedFiles);
    // The status line goes to standard error after the list, the export and the skipped files.
    Console::Err(outcome.statusText);
    // A list that could not be written is reported by Console::ExitStatus.
    return written && exported && outcome.failure.isEmpty() ? kExitOk : kExitFailure;
}

// Only the status line is written; the caller decides the exit, as ReplaceCli does before changing
// any file.
bool SearchCli::ReportFailedSearch(const TSearchOutcome &outcome)
{
    if (outcome.failure.isEmpty())
        return false;
    Console::Err(outcome.statusText);
    return true;
}

TSearchOutcome SearchCli::Search(const SearchArguments &args, RowStream *stream)
{
    // Missing start directories are reported before the progress line appears.
    WarnAboutMissingDirectories(args.request.startDirectories);

    TKelFileFind finder;
    TSearchCommand::DesignFinder(finder);
    TSearchCommand::ApplyFinderOptions(finder, args.options);
    ProgressLine progress;
    // On each directory change the stream flushes first, clearing the progress line before writing
    // its rows; then the line is redrawn with the running count, subject to ProgressLine's
    // throttle.
    finder.SetOnChangeDirectory([&](TKelFileFind *sender, const QString &directory) {
        if (stream)
            stream->Tick(progress);
        progress.Show(u"Searching %1 - %2 file(s) found"_s.arg(
            directory, QString::number(sender->FilesFoundSoFar())));
    });
    finder.SetWalkTestHook(WalkTestHook::FromEnvironment());
    TSearchHooks hooks;
    // Status text from the command shares the same throttled line.
    hooks.status = [&progress](const QString &text) {
        progress.Show(text);
    };
    // Without a stream no row hook is set, so no row is written during the search.
    if (stream) {
        hooks.row = [&](const ResultRow &row) {
            return stream->Add(row, progress);
        };
    }
    const TSearchOutcome outcome = TSearchCommand(finder, args.options).Run(args.request, hooks);
    // Cleared before returning, so the caller's first output starts on a clean line.
    progress.Clear();
    return outcome;
}

} // namespace quarrix::cli
