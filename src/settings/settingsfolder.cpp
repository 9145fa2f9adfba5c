/*
 * Finds the user's settings folder from the environment and names each root's database file inside
 * it.
 */
#include "settings/settingsfolder.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

QString SettingsFolder::Path()
{
    const QString own = qEnvironmentVariable("QUARRIX_CONFIG_HOME");
    if (!own.isEmpty())
        return QDir::cleanPath(own);
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG value is ignored.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg + u"/quarrix"_s);
    return QDir::homePath() + u"/.config/quarrix"_s;
}

QString SettingsFolder::HiveFile(TRootKey root)
{
    // For example, hkCurrentUser gives Path() + "/HKEY_CURRENT_USER.sqlite3".
    return Path() + u'/' + RootKeyName(root) + u".sqlite3"_s;
}

} // namespace quarrix
