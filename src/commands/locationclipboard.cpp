/*
 * Builds both clipboard forms of a list of paths, plain text and a text/uri-list, and packs them
 * into one QMimeData that the caller then owns.
 */
#include "commands/locationclipboard.h"

#include "platform/codepage.h"

using namespace Qt::Literals::StringLiterals;

namespace quarrix {

QString LocationClipboard::Text(const QStringList &paths)
{
    return paths.join(u"\r\n"_s);
}

QByteArray LocationClipboard::UriList(const QStringList &paths)
{
    QByteArray list;
    for (const QString &path : paths)
        list += "file://" + platform::EncodePath(path).toPercentEncoding("/") + "\r\n";
    return list;
}

std::unique_ptr<QMimeData> LocationClipboard::MimeData(const QStringList &paths)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(Text(paths));
    data->setData(u"text/uri-list"_s, UriList(paths));
    return data;
}

} // namespace quarrix
