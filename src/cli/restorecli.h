#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli restore FILE...`: swaps each file with its backup copy.
class RestoreCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
