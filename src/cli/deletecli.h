#pragma once

#include <QStringList>

namespace quarrix::cli {

/// `quarrix-cli delete [OPTIONS] [--permanent] [--yes] DIR...`: searches as `search`
/// does and deletes every found file, to the trash unless told otherwise.
class DeleteCli
{
public:
    static int Run(const QStringList &arguments);
    static QString UsageText();
};

} // namespace quarrix::cli
