#include "settings/kelinternetunit.h"

#include "core/asciicase.h"
#include "platform/proxysource.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

namespace {

const QString kProtocols[] = {u"http"_s, u"https"_s, u"ftp"_s, u"socks"_s};

// The lower-case variable wins over the upper-case one, as most programs read them.
QString ProxyVariable(const char *lower, const char *upper)
{
    const QString value = qEnvironmentVariable(lower);
    return value.isEmpty() ? qEnvironmentVariable(upper) : value;
}

// "host:port" of a proxy address such as "http://user:secret@proxy:3128/"; the user
// and password are dropped. An address without a port gets the default port of its
// scheme. Empty for an address without a host.
QString HostAndPort(const QString &address, QString *scheme = nullptr)
{
    const QString text = address.trimmed();
    const QUrl url(text.contains(u"://"_s) ? text : u"http://"_s + text);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    if (scheme)
        *scheme = url.scheme().toLower();
    const QString urlScheme = url.scheme().toLower();
    const int defaultPort = urlScheme.startsWith(u"socks"_s) ? 1080
                            : urlScheme == u"https"_s        ? 443
                                                             : 80;
    return url.host(QUrl::FullyEncoded) + u':' + QString::number(url.port(defaultPort));
}

struct ProxySettings
{
    bool direct = true;
    bool proxy = false;
    bool autoProxyUrl = false;
    bool autoDetect = false;
    QString autoConfigUrl;
    QString server;
    QString bypass;
};

QString JoinEntries(const QString (&servers)[4])
{
    QStringList entries;
    for (int i = 0; i < 4; ++i) {
        if (!servers[i].isEmpty())
            entries.append(kProtocols[i] + u'=' + servers[i]);
    }
    return entries.join(u';');
}

// Nothing when no proxy variable is set.
std::optional<ProxySettings> FromEnvironment()
{
    QString servers[4] = {ProxyVariable("http_proxy", "HTTP_PROXY"),
                          ProxyVariable("https_proxy", "HTTPS_PROXY"),
                          ProxyVariable("ftp_proxy", "FTP_PROXY"), QString()};
    const QString all = ProxyVariable("all_proxy", "ALL_PROXY");
    if (servers[0].isEmpty() && servers[1].isEmpty() && servers[2].isEmpty() && all.isEmpty())
        return std::nullopt;
    for (QString &server : servers)
        server = HostAndPort(server);
    QString allScheme;
    const QString allServer = HostAndPort(all, &allScheme);
    if (allScheme.startsWith(u"socks"_s)) {
        servers[3] = allServer;
    } else {
        // A proxy for all protocols stands in for each one that has none of its own.
        for (int i = 0; i < 3; ++i) {
            if (servers[i].isEmpty())
                servers[i] = allServer;
        }
    }
    ProxySettings settings;
    settings.server = JoinEntries(servers);
    settings.proxy = !settings.server.isEmpty();
    QStringList bypass = ProxyVariable("no_proxy", "NO_PROXY").split(u',', Qt::SkipEmptyParts);
    for (QString &host : bypass)
        host = host.trimmed();
    settings.bypass = bypass.join(u';');
    return settings;
}

QString ServerText(const platform::DesktopProxySettings::Server &server)
{
    if (server.host.isEmpty())
        return {};
    return server.port > 0 ? server.host + u':' + QString::number(server.port) : server.host;
}

ProxySettings FromDesktop(const platform::DesktopProxySettings &desktop)
{
    ProxySettings settings;
    // The server list is kept whatever the mode, as a disabled proxy keeps its address.
    const QString servers[4] = {ServerText(desktop.http), ServerText(desktop.https),
                                ServerText(desktop.ftp), ServerText(desktop.socks)};
    settings.server = JoinEntries(servers);
    settings.bypass = desktop.ignoreHosts.join(u';');
    settings.proxy = desktop.mode == u"manual"_s;
    if (desktop.mode == u"auto"_s) {
        settings.autoConfigUrl = desktop.autoConfigUrl;
        settings.autoProxyUrl = !desktop.autoConfigUrl.isEmpty();
        settings.autoDetect = desktop.autoConfigUrl.isEmpty();
    }
    return settings;
}

} // namespace

bool QueryConnectionProxySettings(bool &Direct, bool &Proxy, bool &AutoProxyUrl, bool &AutoDetect,
                                  QString &AutoConfigUrl, QString &ProxyServer,
                                  QString &ProxyBypass)
{
    // Variables set for this process are the more specific choice; the desktop's
    // settings apply to every program of the session.
    std::optional<ProxySettings> settings = FromEnvironment();
    if (!settings) {
        const std::optional<platform::DesktopProxySettings> desktop =
            platform::ReadDesktopProxySettings();
        settings = desktop ? FromDesktop(*desktop) : ProxySettings{};
    }
    Direct = settings->direct;
    Proxy = settings->proxy;
    AutoProxyUrl = settings->autoProxyUrl;
    AutoDetect = settings->autoDetect;
    AutoConfigUrl = settings->autoConfigUrl;
    ProxyServer = settings->server;
    ProxyBypass = settings->bypass;
    return true;
}

void PickProxyServer(const QString &ServerList, const QString &Name, QString &Host, int &Port)
{
    QString s = ServerList;
    const QString key = Name + u'=';
    const qsizetype found = s.indexOf(key);
    if (found >= 0) {
        s.remove(0, found + key.size());
        const qsizetype blank = s.indexOf(u' ');
        if (blank >= 0)
            s.truncate(blank);
        else if (const qsizetype semicolon = s.indexOf(u';'); semicolon >= 0)
            s.truncate(semicolon);
    }
    const qsizetype colon = s.indexOf(u':');
    if (colon < 0)
        return;
    bool ok = false;
    const int port = QStringView(s).mid(colon + 1).toInt(&ok, 10);
    Port = ok ? port : 0;
    Host = s.left(colon);
}

bool GetSystemProxy(const QString &Protocol, bool &UseProxy, QString &Host, int &Port)
{
    Host.clear();
    Port = 80;
    UseProxy = false;
    QString name = AsciiCase::Lower(Protocol);
    if (std::find(std::begin(kProtocols), std::end(kProtocols), name) == std::end(kProtocols))
        name = u"http"_s;
    bool direct = false, proxy = false, autoProxyUrl = false, autoDetect = false;
    QString autoConfigUrl, server, bypass;
    if (!QueryConnectionProxySettings(direct, proxy, autoProxyUrl, autoDetect, autoConfigUrl,
                                      server, bypass))
        return false;
    UseProxy = proxy;
    PickProxyServer(server, name, Host, Port);
    return true;
}

} // namespace quarrix
