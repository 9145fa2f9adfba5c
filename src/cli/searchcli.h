#pragma once

#include "commands/searchcommand.h"
#include "settings/optionsrecord.h"

#include <QCommandLineParser>
#include <QStringList>

namespace quarrix::cli {

/// The search options and start directories of a command that searches first.
struct SearchArguments
{
    TSearchRequest request;
    TOptionsRecord options;
};

/// `quarrix-cli search [OPTIONS] DIR...`: the main window's search command without a
/// window. Returns the process exit status: 0 after a search, 2 for a usage error,
/// 1 for any other failure.
class SearchCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();

    /// Adds the options every searching command shares: -m, -s, -c, -n, -o and -h.
    static void AddSearchOptions(QCommandLineParser &parser);
    /// Reads those options and the start directories; returns the usage error, or an
    /// empty text.
    static QString ReadSearchArguments(const QCommandLineParser &parser, SearchArguments &args);
    /// Runs the search as the main window does, with a progress line on a terminal.
    static TSearchOutcome Search(const SearchArguments &args);
};

} // namespace quarrix::cli
