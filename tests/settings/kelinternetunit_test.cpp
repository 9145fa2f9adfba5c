#include "settings/kelinternetunit.h"
#include "support/tempdir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace quarrix;

namespace {

// Sets the proxy variables and PATH for one test and puts the previous ones back.
class ProxyEnvironment
{
public:
    static constexpr const char *kNames[] = {
        "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "FTP_PROXY",
        "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY",    "PATH"};

    ProxyEnvironment(const std::map<std::string, QByteArray> &values, const QString &path)
    {
        for (const char *name : kNames) {
            m_saved.emplace(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
            qunsetenv(name);
        }
        for (const auto &[name, value] : values)
            qputenv(name.c_str(), value);
        qputenv("PATH", QFile::encodeName(path));
    }
    ~ProxyEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }
    ProxyEnvironment(const ProxyEnvironment &) = delete;
    ProxyEnvironment &operator=(const ProxyEnvironment &) = delete;

private:
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// A stand-in for the desktop's settings program, answering `get SCHEMA KEY`.
const QByteArray kFakeGsettings = R"(#!/bin/sh
case "$2 $3" in
  "org.gnome.system.proxy mode") echo "'manual'" ;;
  "org.gnome.system.proxy autoconfig-url") echo "''" ;;
  "org.gnome.system.proxy ignore-hosts") echo "['localhost', 'it\'s.local']" ;;
  "org.gnome.system.proxy.http host") echo "'desk.example'" ;;
  "org.gnome.system.proxy.http port") echo "3128" ;;
  "org.gnome.system.proxy.socks host") echo "'sock.example'" ;;
  "org.gnome.system.proxy.socks port") echo "uint32 1080" ;;
  *" host") echo "''" ;;
  *" port") echo "0" ;;
  *) exit 1 ;;
esac
)";

TEST(KelInternetUnit, PickProxyServerTakesTheProtocolsEntryOrTheWholeList)
{
    const struct
    {
        QString list, name, host;
        int port;
    } cases[] = {
        {u"http=proxy1:8080;https=proxy2:8443"_s, u"http"_s, u"proxy1"_s, 8080},
        {u"http=proxy1:8080;https=proxy2:8443"_s, u"https"_s, u"proxy2"_s, 8443},
        {u"proxy:3128"_s, u"ftp"_s, u"proxy"_s, 3128},
        {u"ftp=host:21"_s, u"http"_s, u"ftp=host"_s, 21},
        {u"http=a:1;https=b:2 socks=c:3"_s, u"http"_s, u"a"_s, 0},
        {u"proxyhost"_s, u"http"_s, u"unchanged"_s, -1},
        {u"http=p:notaport"_s, u"http"_s, u"p"_s, 0},
        {u""_s, u"http"_s, u"unchanged"_s, -1},
    };
    for (const auto &c : cases) {
        QString host = u"unchanged"_s;
        int port = -1;
        PickProxyServer(c.list, c.name, host, port);
        EXPECT_EQ(host, c.host) << c.list.toStdString() << " / " << c.name.toStdString();
        EXPECT_EQ(port, c.port) << c.list.toStdString() << " / " << c.name.toStdString();
    }
}

TEST(KelInternetUnit, TheEnvironmentGivesTheServerListWithoutCredentials)
{
    test::TempDir emptyPath;
    const struct
    {
        std::map<std::string, QByteArray> variables;
        QString server, bypass;
        bool proxy;
    } cases[] = {
        {{}, u""_s, u""_s, false},
        {{{"http_proxy", "http://user:secret@proxy.example:3128/"},
          {"HTTPS_PROXY", "https://secure.example"},
          {"no_proxy", "localhost, .corp"}},
         u"http=proxy.example:3128;https=secure.example:443"_s,
         u"localhost;.corp"_s,
         true},
        {{{"http_proxy", "lower:1"}, {"HTTP_PROXY", "upper:2"}}, u"http=lower:1"_s, u""_s, true},
        {{{"all_proxy", "socks5://sock.example"}}, u"socks=sock.example:1080"_s, u""_s, true},
        {{{"ALL_PROXY", "http://every.example:8000"}, {"ftp_proxy", "ftp.example:21"}},
         u"http=every.example:8000;https=every.example:8000;ftp=ftp.example:21"_s,
         u""_s,
         true},
    };
    for (const auto &c : cases) {
        ProxyEnvironment environment(c.variables, emptyPath.path());
        bool direct = false, proxy = !c.proxy, autoUrl = true, autoDetect = true;
        QString url = u"x"_s, server, bypass;
        ASSERT_TRUE(
            QueryConnectionProxySettings(direct, proxy, autoUrl, autoDetect, url, server, bypass));
        EXPECT_EQ(server, c.server);
        EXPECT_FALSE(server.contains(u"secret"_s));
        EXPECT_EQ(bypass, c.bypass);
        EXPECT_EQ(proxy, c.proxy) << server.toStdString();
        EXPECT_TRUE(direct);
        EXPECT_FALSE(autoUrl || autoDetect);
        EXPECT_TRUE(url.isEmpty());
    }
}

TEST(KelInternetUnit, GetSystemProxyReadsTheHostAndPortOfItsProtocol)
{
    test::TempDir emptyPath;
    ProxyEnvironment environment(
        {{"http_proxy", "http://web.example:8080"}, {"https_proxy", "https://safe.example:8443"}},
        emptyPath.path());
    const struct
    {
        QString protocol, host;
        int port;
    } cases[] = {
        {u"http"_s, u"web.example"_s, 8080},
        {u"HTTPS"_s, u"safe.example"_s, 8443},
        {u"gopher"_s, u"web.example"_s, 8080},
        {u"ftp"_s, u"http=web.example"_s, 0}, // no ftp entry: the whole list
    };
    for (const auto &c : cases) {
        bool useProxy = false;
        QString host;
        int port = 0;
        EXPECT_TRUE(GetSystemProxy(c.protocol, useProxy, host, port));
        EXPECT_TRUE(useProxy);
        EXPECT_EQ(host, c.host) << c.protocol.toStdString();
        EXPECT_EQ(port, c.port) << c.protocol.toStdString();
    }
}

TEST(KelInternetUnit, WithoutVariablesTheDesktopSettingsAreRead)
{
    test::TempDir fakePath;
    fakePath.write(u"gsettings"_s, kFakeGsettings);
    QFile::setPermissions(fakePath.filePath(u"gsettings"_s),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ProxyEnvironment environment({}, fakePath.path());
    bool direct = false, proxy = false, autoUrl = true, autoDetect = true;
    QString url, server, bypass;
    ASSERT_TRUE(
        QueryConnectionProxySettings(direct, proxy, autoUrl, autoDetect, url, server, bypass));
    EXPECT_TRUE(proxy);
    EXPECT_EQ(server, u"http=desk.example:3128;socks=sock.example:1080"_s);
    EXPECT_EQ(bypass, u"localhost;it's.local"_s);

    bool useProxy = false;
    QString host;
    int port = 0;
    EXPECT_TRUE(GetSystemProxy(u"socks"_s, useProxy, host, port));
    EXPECT_EQ(host, u"sock.example"_s);
    EXPECT_EQ(port, 1080);
}

TEST(KelInternetUnit, WithNoProxyAnywhereTheDefaultsStand)
{
    test::TempDir emptyPath;
    ProxyEnvironment environment({}, emptyPath.path());
    bool useProxy = true;
    QString host = u"x"_s;
    int port = 0;
    EXPECT_TRUE(GetSystemProxy(u"http"_s, useProxy, host, port));
    EXPECT_FALSE(useProxy);
    EXPECT_EQ(host, u""_s);
    EXPECT_EQ(port, 80);
}

} // namespace
