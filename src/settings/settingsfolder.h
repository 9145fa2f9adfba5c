#pragma once

#include "settings/registrytypes.h"

#include <QString>

namespace quarrix {

/// Where the settings of the current user live on disk.
class SettingsFolder
{
public:
    /// $QUARRIX_CONFIG_HOME, else $XDG_CONFIG_HOME/quarrix (when absolute, as the XDG
    /// rules require), else ~/.config/quarrix.
    static QString Path();
    /// The database file of one root key's hive inside the folder.
    static QString HiveFile(TRootKey root);
};

} // namespace quarrix
