/*
 * Implements the settings subcommands of the command line over a TKelRegistryEnhanced store. Run
 * parses the options and positional arguments and looks the subcommand name up in a static table
 * that gives each handler its allowed argument counts. Only after that does it open the store on
 * ProgramStoreKey(). Each handler gets an Invocation holding the store, the parser and the
 * arguments after the name, and returns an exit status. An Exception thrown while a handler runs
 * becomes a failure message and kExitFailure.
 */
#include "cli/settingscommand.h"

#include "cli/console.h"
#include "core/exception.h"
#include "platform/codepage.h"
#include "settings/kelregistryenhanced.h"
#include "settings/optionspersistence.h"

#include <QCommandLineParser>
#include <functional>
#include <limits>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::cli {

namespace {

// Both references point at locals of Run and live only for one handler call. Handlers index args
// only up to the count Run has already checked.
struct Invocation
{
    TKelRegistryEnhanced &store;
    const QCommandLineParser &parser;
    QStringList args; ///< the positional arguments after the subcommand
};

bool PrintLine(const QString &line)
{
    // Returns whether the console accepted the line, so a caller can stop writing once output
    // fails.
    return Console::Out(platform::AnsiEncode(line + u'\n'));
}

int Failure(const QString &message)
{
    Console::Error(message);
    return kExitFailure;
}

int Export(Invocation &call)
{
    // With two arguments the first is the subkey; with one, an empty subkey is passed. The file is
    // always the last argument.
    const QString subKey = call.args.size() == 2 ? call.args[0] : QString();
    if (!call.store.ExportKeyToRegFile(subKey, call.args.last()))
        return Failure(u"cannot write %1"_s.arg(call.args.last()));
    return kExitOk;
}

int Save(Invocation &call)
{
    // A missing key is reported here by name; only after this check are the store's errors turned
    // into exceptions, which Run reports.
    if (!call.store.KeyExists(call.args[0]))
        return Failure(u"no such key: %1"_s.arg(call.args[0]));
    call.store.SetRaiseExceptions(true); // a file that cannot be written is reported
    call.store.SaveKeyContentToFile(call.args[0], call.args[1], call.args[2]);
    return kExitOk;
}

int Load(Invocation &call)
{
    call.store.SetRaiseExceptions(true); // a file that cannot be read is reported
    call.store.LoadKeyContentFromFile(call.args[0], call.args[1], call.args[2]);
    return kExitOk;
}

// Returns false when more than one comparison is asked for.
bool ReadSearchOption(const QCommandLineParser &parser, TSearchOption &option)
{
    // If several are set, option ends on the last one set, but the false return makes Search
    // refuse it; with none set, the caller's default stays.
    const std::pair<QString, TSearchOption> choices[] = {{u"value"_s, opValue},
                                                         {u"data"_s, opData},
                                                         {u"value-data"_s, opValueData},
                                                         {u"key"_s, opKey}};
    int chosen = 0;
    for (const auto &[name, value] : choices) {
        if (parser.isSet(name)) {
            option = value;
            ++chosen;
        }
    }
    return chosen <= 1;
}

int Search(Invocation &call)
{
    TSearchOption option = opValue;
    if (!ReadSearchOption(call.parser, option))
        return Console::UsageError(u"give one of --value, --data, --value-data, --key"_s,
                                   SettingsCommand::UsageText());
    // args.value(1) gives an empty subkey when only TEXT is given; the text is args[0].
    call.store.Search(call.args.value(1), call.args[0], option, call.parser.isSet(u"recursive"_s));
    for (const QString &entry : call.store.EntriesFound()) {
        // Printing stops at the first failed write, yet the exit status stays success.
        if (!PrintLine(entry))
            break;
    }
    return kExitOk;
}

// The data as a key content file writes it: a string as stored, a DWORD as signed
// decimal, other types as the empty text.
int Get(Invocation &call)
{
    if (!call.store.ValueExists(call.args[0]))
        return Failure(u"no such value: %1"_s.arg(call.args[0]));
    PrintLine(call.store.GetValue(call.args[0]).toString());
    return kExitOk;
}

int Set(Invocation &call)
{
    const QString type = call.parser.isSet(u"type"_s) ? call.parser.value(u"type"_s) : u"string"_s;
    if (type == u"string"_s) {
        call.store.SetValue(call.args[0], call.args[1]);
        return kExitOk;
    }
    if (type != u"dword"_s)
        return Console::UsageError(u"unknown type \"%1\" (string or dword)"_s.arg(type),
                                   SettingsCommand::UsageText());
    bool ok = false;
    // The range admits both the signed and the unsigned reading of 32 bits, so both -1 and
    // 4294967295 pass.
    const qint64 number = call.args[1].toLongLong(&ok);
    if (!ok || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<quint32>::max())
        return Console::UsageError(u"\"%1\" is not a 32-bit number"_s.arg(call.args[1]),
                                   SettingsCommand::UsageText());
    // Casting through quint32 wraps the unsigned upper half into signed: 4294967295 becomes -1 and
    // 2147483648 becomes -2147483648, while -5 stays -5.
    call.store.SetValue(call.args[0], qint32(quint32(number)));
    return kExitOk;
}

int Delete(Invocation &call)
{
    if (!call.store.DeleteValue(call.args[0]))
        return Failure(u"no such value: %1"_s.arg(call.args[0]));
    return kExitOk;
}

struct Subcommand
{
    int minimumArguments;
    int maximumArguments;
    std::function<int(Invocation &)> run;
};

const std::map<QString, Subcommand> &Subcommands()
{
    // Built once on first use. Each entry gives the least and the most positional arguments after
    // the name, and Run checks them before the handler runs.
    static const std::map<QString, Subcommand> table = {
        {u"export"_s, {1, 2, Export}}, {u"save"_s, {3, 3, Save}}, {u"load"_s, {3, 3, Load}},
        {u"search"_s, {1, 2, Search}}, {u"get"_s, {1, 1, Get}},   {u"set"_s, {2, 2, Set}},
        {u"delete"_s, {1, 1, Delete}},
    };
    return table;
}

void AddOptions(QCommandLineParser &parser)
{
    // Only --type takes a value; the other options are flags, and ReadSearchOption reads the
    // search flags.
    parser.addOptions({
        {u"value"_s, u"search: compare value names (the default)."_s},
        {u"data"_s, u"search: compare data texts."_s},
        {u"value-data"_s, u"search: compare value names and data texts."_s},
        {u"key"_s, u"search: compare subkey names."_s},
        {u"recursive"_s, u"search: search the subkeys too."_s},
        {u"type"_s, u"set: the value's type, string (default) or dword."_s, u"TYPE"_s},
        {{u"h"_s, u"help"_s}, u"Show this help."_s},
    });
    parser.addPositionalArgument(u"COMMAND"_s,
                                 u"export, save, load, search, get, set or delete."_s);
}

} // namespace

QString SettingsCommand::UsageText()
{
    return u"usage: quarrix-cli settings export [SUBKEY] FILE\n"
           "       quarrix-cli settings save SUBKEY FILE SEP\n"
           "       quarrix-cli settings load SUBKEY FILE SEP\n"
           "       quarrix-cli settings search TEXT [--value|--data|--value-data|--key] "
           "[--recursive] [SUBKEY]\n"
           "       quarrix-cli settings get VALUEPATH\n"
           "       quarrix-cli settings set VALUEPATH VALUE [--type string|dword]\n"
           "       quarrix-cli settings delete VALUEPATH"_s;
}

int SettingsCommand::Run(const QStringList &arguments)
{
    QCommandLineParser parser;
    AddOptions(parser);
    if (!parser.parse(arguments))
        return Console::UsageError(parser.errorText(), UsageText());
    if (parser.isSet(u"help"_s)) {
        // Help is written as UTF-8 rather than through AnsiEncode, and ends the command with
        // success.
        Console::Out((UsageText() + u"\n\n"_s + parser.helpText()).toUtf8());
        return kExitOk;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return Console::UsageError(u"no settings command given"_s, UsageText());
    // Removing the name leaves args holding only the subcommand's own arguments, which the table's
    // counts apply to.
    const QString name = args.takeFirst();
    const auto found = Subcommands().find(name);
    if (found == Subcommands().end())
        return Console::UsageError(u"unknown settings command \"%1\""_s.arg(name), UsageText());
    const Subcommand &subcommand = found->second;
    if (args.size() < subcommand.minimumArguments || args.size() > subcommand.maximumArguments)
        return Console::UsageError(u"wrong number of arguments for \"%1\""_s.arg(name),
                                   UsageText());

    // The store is opened only after every usage check has passed, so a usage error never touches
    // it.
    TKelRegistryEnhanced store;
    store.SetKey(ProgramStoreKey());
    Invocation call{store, parser, args};
    // Any Exception from a handler, such as those Save and Load turn on, becomes its message on
    // the error stream and kExitFailure.
    try {
        return subcommand.run(call);
    } catch (const Exception &e) {
        return Failure(e.Message());
    }
}

} // namespace quarrix::cli
