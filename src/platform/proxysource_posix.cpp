#include "platform/proxysource.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::platform {

namespace {

// A settings read is a local call; one that hangs must not hang the caller for long.
constexpr int kReadTimeoutMs = 3000;
const QString kSchema = u"org.gnome.system.proxy"_s;

// The printed value of one key (`gsettings get SCHEMA KEY`), or nothing when it fails.
std::optional<QString> ReadKey(const QString &program, const QString &schema, const QString &key)
{
    QProcess process;
    process.start(program, {u"get"_s, schema, key});
    if (!process.waitForStarted(kReadTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kReadTimeoutMs)) {
        process.kill();
        process.waitForFinished(kReadTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Reads one quoted string of the printed form ('text' or "text", with backslash escapes)
// starting at `at`; moves `at` past it. Nothing when the text holds no closed string.
std::optional<QString> ParseQuoted(QStringView text, qsizetype &at)
{
    if (at >= text.size() || (text[at] != u'\'' && text[at] != u'"'))
        return std::nullopt;
    const QChar quote = text[at++];
    QString value;
    while (at < text.size()) {
        QChar c = text[at++];
        if (c == quote)
            return value;
        if (c == u'\\') {
            if (at >= text.size())
                return std::nullopt;
            c = text[at++];
            if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
        }
        value += c;
    }
    return std::nullopt;
}

QString ParseString(const QString &text)
{
    qsizetype at = 0;
    return ParseQuoted(text, at).value_or(QString());
}

// "['a', 'b']", or "@as []" when empty.
QStringList ParseStringList(const QString &text)
{
    QStringList items;
    qsizetype at = text.indexOf(u'[');
    if (at < 0)
        return items;
    ++at;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == u' ' || text[at] == u','))
            ++at;
        const std::optional<QString> item = ParseQuoted(text, at);
        if (!item)
            break;
        items.append(*item);
    }
    return items;
}

// "8080", or with a type word before it ("uint32 8080").
int ParseInteger(const QString &text)
{
    const QString number = text.section(u' ', -1);
    bool ok = false;
    const int value = number.toInt(&ok);
    return ok ? value : 0;
}

DesktopProxySettings::Server ReadServer(const QString &program, const QString &protocol)
{
    const QString schema = kSchema + u'.' + protocol;
    DesktopProxySettings::Server server;
    server.host = ParseString(ReadKey(program, schema, u"host"_s).value_or(QString()));
    server.port = ParseInteger(ReadKey(program, schema, u"port"_s).value_or(QString()));
    return server;
}

} // namespace

std::optional<DesktopProxySettings> ReadDesktopProxySettings()
{
    const QString program = QStandardPaths::findExecutable(u"gsettings"_s);
    if (program.isEmpty())
        return std::nullopt;
    const std::optional<QString> mode = ReadKey(program, kSchema, u"mode"_s);
    if (!mode)
        return std::nullopt;
    DesktopProxySettings settings;
    settings.mode = ParseString(*mode);
    settings.autoConfigUrl =
        ParseString(ReadKey(program, kSchema, u"autoconfig-url"_s).value_or(QString()));
    settings.ignoreHosts =
        ParseStringList(ReadKey(program, kSchema, u"ignore-hosts"_s).value_or(QString()));
    settings.http = ReadServer(program, u"http"_s);
    settings.https = ReadServer(program, u"https"_s);
    settings.ftp = ReadServer(program, u"ftp"_s);
    settings.socks = ReadServer(program, u"socks"_s);
    return settings;
}

} // namespace quarrix::platform
