/*
 * Implements the canned-response HTTP server of the update tests. Serve, Redirect and AnswerHead
 * fill two path-keyed tables before the check runs. During the event loop each accepted connection
 * buffers its bytes until the header ends, looks up the request path, writes the prepared response
 * and closes. Each request's method and target are recorded in arrival order for the tests to
 * inspect.
 */
#include "localhttpserver.h"

#include <QSslServer>
#include <QTcpSocket>
#include <memory>

using namespace Qt::StringLiterals;

namespace quarrix::test {

LocalHttpServer::LocalHttpServer() : m_server(std::make_unique<QTcpServer>()), m_scheme(u"http"_s)
{
    Listen();
}

// m_server is set in the body, after its TLS configuration is applied, and Listen must come after
// that.
LocalHttpServer::LocalHttpServer(const QSslConfiguration &tls) : m_scheme(u"https"_s)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    m_server = std::move(server);
    Listen();
}

void LocalHttpServer::Listen()
{
    // A TLS server offers a connection only once its handshake is done.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(),
                     [this] { Accept(); });
    // No port is given, so the system picks a free one; Port and Url read it back.
    m_server->listen(QHostAddress::LocalHost);
}

void LocalHttpServer::Serve(const QString &path, const QByteArray &body)
{
    SetResponse(path, "200 OK", {}, body);
}

void LocalHttpServer::ServeWithoutLength(const QString &path, const QByteArray &body)
{
    // Written without Content-Length, so the client can find the body's end only when the
    // connection closes.
    m_responses.insert(path, {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", body});
}

void LocalHttpServer::ServeStatus(const QString &path, const QByteArray &status)
{
    // The status text also serves as the body.
    SetResponse(path, status, {}, status);
}

void LocalHttpServer::Redirect(const QString &path, const QString &location)
{
    SetResponse(path, "302 Found", "Location: " + location.toUtf8() + "\r\n", {});
}

void LocalHttpServer::AnswerHead(const QString &path, const QByteArray &status,
                                 const QByteArray &headers)
{
    // Kept apart from m_responses so one path can answer HEAD differently from GET.
    m_headAnswers.insert(path,
                         "HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n");
}

QUrl LocalHttpServer::Url(const QString &path) const
{
    return QUrl(m_scheme + u"://127.0.0.1:"_s + QString::number(Port()) + path);
}

void LocalHttpServer::SetResponse(const QString &path, const QByteArray &status,
                                  const QByteArray &headers, const QByteArray &body)
{
    // Inserting replaces any earlier response for the same path.
    m_responses.insert(path, {"HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " +
                                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n",
                              body});
}

void LocalHttpServer::Accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The socket deletes itself once the connection closes, from either side.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Shared with the lambda so bytes from several readyRead signals collect until the header
        // is whole.
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            Answer(socket, *received);
        });
    }
}

void LocalHttpServer::Answer(QTcpSocket *socket, QByteArray &received)
{
    // A partial header waits for more data; any request body is never awaited.
    if (!received.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> requestLine = received.first(received.indexOf("\r\n")).split(' ');
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    m_methods.append(method);
    m_targets.append(target);
    // Parsing the target as a URL takes the path both from "/list.txt" and from a proxy's full
    // address.
    const QString path = QUrl(QString::fromUtf8(target)).path();
    // Unknown paths get an empty 404.
    const Response response = m_responses.value(
        path, {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", {}});
    if (method != "HEAD")
        socket->write(response.head + response.body);
    else
        socket->write(m_headAnswers.value(path, response.head));
    socket->disconnectFromHost();
    // Cleared so any later bytes on this socket are read as a new request, not matched against the
    // old header again.
    received.clear();
}

} // namespace quarrix::test
