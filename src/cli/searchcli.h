#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli search [OPTIONS] DIR...`: the main window's search command without a
/// window. Returns the process exit status: 0 after a search, 2 for a usage error,
/// 1 for any other failure.
class SearchCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
