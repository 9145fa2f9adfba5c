/*
 * Classifies an update address by its text alone: a leading "//" makes a network path and is
 * tested first, a strictly parsed URL whose scheme is http or https in any letter case and which
 * has a host makes a web address, and anything else is invalid and gets a quoted error text.
 */
#include "update/updatesource.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace quarrix {

bool IsNetworkPath(const QString &address)
{
    return address.startsWith(u"//"_s);
}

bool IsWebAddress(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool IsHttps(const QString &address)
{
    return address.startsWith(u"https"_s, Qt::CaseInsensitive);
}

TUpdateSourceKind SourceKind(const QString &address)
{
    if (IsNetworkPath(address))
        return TUpdateSourceKind::NetworkPath;
    if (IsWebAddress(address))
        return TUpdateSourceKind::WebAddress;
    return TUpdateSourceKind::Invalid;
}

QString InvalidSourceText(const QString &address)
{
    return u'"' + address + u"\" is an invalid source."_s;
}

} // namespace quarrix
