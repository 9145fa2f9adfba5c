/*
 * Builds every update request from one private QNetworkAccessManager under fixed rules. The proxy
 * is set through SetProxy and is off by default. The TLS configuration has its protocol floor and
 * peer verification reapplied whenever it is replaced. Each request also gets redirect, time-out
 * and cache attributes. ErrorStatus and FailureText turn a finished reply into the texts the
 * checker and the download show.
 */
#include "update/updatehttpclient.h"

#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace quarrix {
namespace {

QSslConfiguration VerifyingConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

quint16 ProxyPort(const QString &port)
{
    bool ok = false;
    const quint16 number = port.trimmed().toUShort(&ok);
    // For example, " 8080 " gives 8080, while "0", "abc" and "70000" give 80, since toUShort fails
    // beyond 65535.
    return ok && number != 0 ? number : 80;
}

} // namespace

TUpdateHttpClient::TUpdateHttpClient()
    : m_manager(std::make_unique<QNetworkAccessManager>()), m_ssl(VerifyingConfiguration())
{
    // With an explicit NoProxy, any application-wide proxy is bypassed until SetProxy names one.
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

TUpdateHttpClient::~TUpdateHttpClient() = default;

void TUpdateHttpClient::SetProxy(const QString &address, const QString &port)
{
    if (address.trimmed().isEmpty())
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    else
        m_manager->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, address.trimmed(), ProxyPort(port)));
}

void TUpdateHttpClient::SetSslConfiguration(const QSslConfiguration &configuration)
{
    m_ssl = configuration;
    // Whatever the caller passes, the floor of the protocol and the verification stay.
    m_ssl.setProtocol(QSsl::TlsV1_2OrLater);
    m_ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

QNetworkReply *TUpdateHttpClient::Get(const QUrl &url)
{
    return m_manager->get(Request(url));
}

QNetworkReply *TUpdateHttpClient::Head(const QUrl &url)
{
    return m_manager->head(Request(url));
}

QString TUpdateHttpClient::ErrorStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply with no HTTP status, such as a failed connection, reads as 0 and so has no error
    // status; 404 gives "404 Not Found".
    if (status < 400)
        return {};
    return QString::number(status) + u' ' +
           reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

QString TUpdateHttpClient::FailureText(const QNetworkReply &reply)
{
    return reply.url().toDisplayString() + QStringLiteral(": ") + reply.errorString();
}

QNetworkRequest TUpdateHttpClient::Request(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaximumRedirects);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setSslConfiguration(m_ssl);
    return request;
}

} // namespace quarrix
