#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli replace [OPTIONS] -s TEXT -r TEXT [--yes] DIR...`: searches as `search`
/// does and replaces in every found file with the options' backup and prompt rules.
class ReplaceCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
