/*
 * Reads an INI-style update list. SectionValues walks the lines once and keeps the pairs of every
 * section whose name matches case-insensitively. ReadUpdateList then fills each field, preferring
 * the key with the suffix "64" when that key has a value. ApplicationBaseName and IsNewerVersion
 * supply the section name and the version test the checker uses.
 */
#include "update/updatelist.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace quarrix {
namespace {

QString Unquoted(const QString &value)
{
    // Quotes are removed only when the same quote opens and closes the value: 'abc' gives abc, but
    // 'abc" stays as it is.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

bool IsSectionHeader(const QString &line)
{
    return line.startsWith(u'[') && line.endsWith(u']');
}

// The key-value pairs of the named section, keyed by their lower-cased names.
QHash<QString, QString> SectionValues(const QByteArray &text, const QString &section)
{
    QHash<QString, QString> values;
    bool inSection = false;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (IsSectionHeader(line)) {
            inSection =
                line.sliced(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) ==
                0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines outside the section, comment lines starting with ";", and lines with no key before
        // "=" are all skipped.
        if (!inSection || line.startsWith(u';') || equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed().toLower();
        // The first value of a key wins, even across repeated sections of the same name.
        if (!values.contains(key))
            values.insert(key, Unquoted(line.sliced(equals + 1).trimmed()));
    }
    return values;
}

QString PreferredValue(const QHash<QString, QString> &values, const QString &key)
{
    // For example, a non-empty DownloadFileURL64 is used instead of DownloadFileURL.
    const QString value64 = values.value(key.toLower() + u"64"_s);
    return value64.isEmpty() ? values.value(key.toLower()) : value64;
}

} // namespace

TUpdateListEntry ReadUpdateList(const QByteArray &text, const QString &section)
{
    const QHash<QString, QString> values = SectionValues(text, section);
    TUpdateListEntry entry;
    entry.DownloadFileURL = PreferredValue(values, u"DownloadFileURL"_s);
    entry.ReadmeFileURL = PreferredValue(values, u"ReadmeFileURL"_s);
    entry.UpdatePageURL = PreferredValue(values, u"UpdatePageURL"_s);
    entry.MD5Hash = PreferredValue(values, u"MD5Hash"_s);
    entry.SHA1Hash = PreferredValue(values, u"SHA1Hash"_s);
    entry.SHA256Hash = PreferredValue(values, u"SHA256Hash"_s);
    // The version has no "64" variant.
    entry.Version = values.value(u"version"_s);
    return entry;
}

QString ApplicationBaseName(const QString &executablePath)
{
    const QString fileName = QFileInfo(executablePath).fileName();
    // The name is cut at its first dot, so "app.tar.gz" gives "app".
    const qsizetype dot = fileName.indexOf(u'.');
    return dot < 0 ? fileName : fileName.first(dot);
}

bool IsNewerVersion(const QString &running, const QString &published)
{
    // The versions are compared character by character: running "2.0.1" against published "2.0.2"
    // is newer. An empty published version is never newer.
    return !published.isEmpty() && QString::compare(running, published, Qt::CaseSensitive) < 0;
}

} // namespace quarrix
