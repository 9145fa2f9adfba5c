#pragma once

#include <QString>

namespace quarrix {

/// The current user's proxy settings, read afresh from the system on every call:
/// the proxy variables of the environment (http_proxy, https_proxy, ftp_proxy,
/// all_proxy, no_proxy, also in upper case) when any is set, otherwise the desktop's
/// proxy settings when they can be read. The server list has the form
/// "http=host:port;https=host:port;ftp=host:port;socks=host:port" and the bypass list
/// is ";"-separated. Credentials in proxy addresses are never kept. Returns false
/// (leaving the outputs alone) only when the settings cannot be queried at all.
bool QueryConnectionProxySettings(bool &Direct, bool &Proxy, bool &AutoProxyUrl, bool &AutoDetect,
                                  QString &AutoConfigUrl, QString &ProxyServer,
                                  QString &ProxyBypass);

/// The proxy host and port of one protocol ("http", "https", "ftp" or "socks"; any
/// other name counts as "http") and whether the system uses a proxy. On failure: false,
/// no proxy, empty host, port 80.
bool GetSystemProxy(const QString &Protocol, bool &UseProxy, QString &Host, int &Port);

/// The host and port that a server list gives for a protocol name: the text after
/// "name=" up to the first blank (else the first ";"), or the whole list when it has
/// no such entry; split at its first ":". Host and port stay as they are when there is
/// no ":"; a port that is not a decimal number is 0.
void PickProxyServer(const QString &ServerList, const QString &Name, QString &Host, int &Port);

} // namespace quarrix
