#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli undo [RUN] [--yes]` takes a replace or delete run back (by default the
/// newest not yet undone); `undo --list` lists the runs kept, newest first.
class UndoCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
