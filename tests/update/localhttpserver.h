#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <memory>

namespace quarrix::test {

/// A small HTTP server on 127.0.0.1 for one test: it answers each request with the
/// canned response of its path (404 for any other) and closes the connection; a HEAD
/// request gets the response's status and headers alone. Given a TLS configuration
/// (certificate and key) it serves HTTPS.
class LocalHttpServer
{
public:
    LocalHttpServer();
    explicit LocalHttpServer(const QSslConfiguration &tls);

    /// Answers GET `path` with 200 and the body.
    void Serve(const QString &path, const QByteArray &body);
    /// Answers GET `path` with 200 and the body, its end marked only by the closing
    /// connection (no Content-Length).
    void ServeWithoutLength(const QString &path, const QByteArray &body);
    /// Answers `path` with the status line's code and reason, e.g. "404 Not Found".
    void ServeStatus(const QString &path, const QByteArray &status);
    /// Answers `path` with a 302 redirect to `location`.
    void Redirect(const QString &path, const QString &location);
    /// Answers HEAD `path` with the status line's code and reason and the header lines
    /// `headers` ("Name: value\r\n" each) alone, whatever the other requests get.
    void AnswerHead(const QString &path, const QByteArray &status, const QByteArray &headers = {});

    /// The address of `path` on this server.
    QUrl Url(const QString &path) const;
    quint16 Port() const { return m_server->serverPort(); }
    /// The request targets as they arrived (a request through a proxy names the whole
    /// address).
    const QList<QByteArray> &RequestTargets() const { return m_targets; }
    /// The methods of the requests as they arrived ("HEAD", "GET").
    const QList<QByteArray> &RequestMethods() const { return m_methods; }

private:
    struct Response
    {
        QByteArray head; ///< the status line and the headers, with the blank line ending them
        QByteArray body;
    };

    void Accept();
    void Answer(QTcpSocket *socket, QByteArray &received);
    void SetResponse(const QString &path, const QByteArray &status, const QByteArray &headers,
                     const QByteArray &body);

    void Listen();

    std::unique_ptr<QTcpServer> m_server;
    QString m_scheme;
    QHash<QString, Response> m_responses;
    QHash<QString, QByteArray> m_headAnswers;
    QList<QByteArray> m_targets;
    QList<QByteArray> m_methods;
};

} // namespace quarrix::test
