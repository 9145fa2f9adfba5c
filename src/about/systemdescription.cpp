#include "about/systemdescription.h"

#include "core/kelcommonunit.h"
#include "platform/systeminfo.h"

#include <QFile>
#include <QSysInfo>

using namespace Qt::Literals::StringLiterals;

namespace quarrix::SystemDescription {

namespace {

// A value as a shell would read it: quotes removed, and outside single quotes a
// backslash keeps the next character.
QString Unquoted(QStringView value)
{
    QString text;
    QChar quote;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (c == u'\\' && quote != u'\'' && i + 1 < value.size()) {
            text += value[++i];
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

QString PrettyName(QStringView osReleaseText)
{
    constexpr QStringView key = u"PRETTY_NAME=";
    // As in a shell script, a later assignment replaces an earlier one.
    QString name;
    for (QStringView line : osReleaseText.tokenize(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(key))
            name = Unquoted(line.mid(key.size()));
    }
    return name.isEmpty() ? u"Linux"_s : name;
}

QString OsInfoLine(const QString &prettyName, const QString &kernelRelease, bool is64Bit,
                   const QString &buildWord)
{
    QString line = prettyName;
    if (is64Bit)
        line += u" 64-bit"_s;
    if (!kernelRelease.isEmpty())
        line += u" ("_s + buildWord + u' ' + kernelRelease + u')';
    return line;
}

QString CurrentOsInfoLine(const QString &buildWord)
{
    QFile file(platform::OsReleaseFile());
    // Without the file the system is still Linux; PrettyName says so for an empty text.
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return OsInfoLine(PrettyName(text), platform::KernelRelease(), QSysInfo::WordSize == 64,
                      buildWord);
}

QString MemoryText(quint64 bytes, const QLocale &locale, const QString &unit)
{
    return GroupedNumber(qint64(bytes / 1024), locale) + u' ' + unit;
}

} // namespace quarrix::SystemDescription
