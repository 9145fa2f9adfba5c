#pragma once

#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>

class QNetworkReply;

namespace quarrix {

/// The update checker's own HTTP and HTTPS access: one network manager that no other
/// part of the program shares. Every request verifies the server's certificate against
/// the system's CAs with TLS 1.2 or later, follows at most 5 redirects and never one from
/// https to http, and gives up after 30 seconds without data. Replies run on the event
/// loop; the caller owns each reply it gets.
class TUpdateHttpClient
{
public:
    static constexpr int kMaximumRedirects = 5;
    static constexpr int kTransferTimeoutMs = 30'000;

    TUpdateHttpClient();
    ~TUpdateHttpClient();
    TUpdateHttpClient(const TUpdateHttpClient &) = delete;
    TUpdateHttpClient &operator=(const TUpdateHttpClient &) = delete;

    /// Requests go through the HTTP proxy at `address`:`port`, or straight to the server
    /// when the address is empty. A port that is not a number from 1 to 65535 counts as 80.
    void SetProxy(const QString &address, const QString &port);

    /// The TLS settings of every request; the default trusts the system's CAs only.
    /// Tests trust their own CA here, never by ignoring errors.
    void SetSslConfiguration(const QSslConfiguration &configuration);

    QNetworkReply *Get(const QUrl &url);
    /// Asks for the headers of `url` alone, under the same rules as `Get`.
    QNetworkReply *Head(const QUrl &url);

    /// The error status a server answered with, as "<code> <reason>" ("404 Not Found");
    /// empty when the reply carries no error status.
    static QString ErrorStatus(const QNetworkReply &reply);
    /// The failure of a reply without an error status: its address and what went wrong.
    static QString FailureText(const QNetworkReply &reply);

private:
    QNetworkRequest Request(const QUrl &url) const;

    std::unique_ptr<QNetworkAccessManager> m_manager;
    QSslConfiguration m_ssl;
};

} // namespace quarrix
