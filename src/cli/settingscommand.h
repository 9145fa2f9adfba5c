#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli settings ...`: reads and writes the program's settings store (the key
/// Software\Norvane\Quarrix of the current user's hive); value paths and subkeys are
/// relative to it. Returns the process exit status: 0 on success, 1 when a value does
/// not exist or a file or the store fails, 2 for a usage error.
class SettingsCommand
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
