#pragma once

#include "commands/searchcommand.h"
#include "settings/optionsrecord.h"

#include <QCommandLineParser>
#include <QStringList>

namespace quarrix::cli {

class RowStream;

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
    /// With a stream, rows are written to it as they are found unless the options sort
    /// them (TSearchOutcome::rowsStreamed tells).
    static TSearchOutcome Search(const SearchArguments &args, RowStream *stream = nullptr);
    /// For a search that did not complete: writes its status line and returns true.
    static bool ReportFailedSearch(const TSearchOutcome &outcome);
};

} // namespace quarrix::cli
