#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quarrix::platform {

/// The desktop's own proxy settings, as its network settings panel keeps them.
struct DesktopProxySettings
{
    /// One protocol's manual proxy; an empty host when none is set.
    struct Server
    {
        QString host;
        int port = 0;
    };

    QString mode; ///< "none", "manual" or "auto"
    QString autoConfigUrl;
    QStringList ignoreHosts;
    Server http, https, ftp, socks;
};

/// Reads the desktop's proxy settings: GNOME's org.gnome.system.proxy through the
/// `gsettings` program found on PATH. Nothing when there is no such program or it
/// does not know the settings. Authentication settings are never read.
std::optional<DesktopProxySettings> ReadDesktopProxySettings();

} // namespace quarrix::platform
