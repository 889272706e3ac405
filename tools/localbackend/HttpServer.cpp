#include "localbackend/HttpServer.h"

#include "localbackend/ServerClock.h"

#include <QTcpSocket>
#include <QUrl>
#include <QWebSocketServer>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;

bool isWebSocketUpgrade(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    return std::any_of(lines.cbegin() + 1, lines.cend(), [](const QByteArray &line) {
        const qsizetype colon = line.indexOf(':');
        return colon > 0 && line.left(colon).trimmed().toLower() == "upgrade"
            && line.mid(colon + 1).trimmed().toLower() == "websocket";
    });
}

} // namespace

HttpResponder::HttpResponder(HttpConnection *connection)
    : m_connection(connection)
{
}

void HttpResponder::send(const HttpResponse &response)
{
    if (m_connection)
        m_connection->send(response);
}

void HttpResponder::beginStream(int status, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (m_connection)
        m_connection->beginStream(status, headers);
}

void HttpResponder::writeChunk(const QByteArray &data)
{
    if (m_connection)
        m_connection->writeChunk(data);
}

void HttpResponder::endStream()
{
    if (m_connection)
        m_connection->endStream();
}

void HttpResponder::abortStream()
{
    if (m_connection)
        m_connection->abortStream();
}

HttpServer::HttpServer(QWebSocketServer *webSockets, QObject *parent)
    : QObject(parent)
    , m_webSockets(webSockets)
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &HttpServer::acceptConnections);
}

bool HttpServer::listen(quint16 port)
{
    return m_reservation.listen(m_tcp, port);
}

void HttpServer::close()
{
    m_tcp.close();
    const auto connections = findChildren<HttpConnection *>(Qt::FindDirectChildrenOnly);
    for (HttpConnection *connection : connections)
        delete connection;
}

quint16 HttpServer::port() const
{
    return m_tcp.isListening() ? m_tcp.serverPort() : m_reservation.port();
}

void HttpServer::acceptConnections()
{
    while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
        if (m_connections >= m_limits.maxConnections) {
            refuse(socket, "too many open connections");
            continue;
        }
        ++m_connections;
        auto *connection = new HttpConnection(socket, this);
        connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
    }
}

void HttpServer::refuse(QTcpSocket *socket, const QByteArray &reason)
{
    socket->setParent(this);
    if (m_refusing >= m_limits.maxConnections) {
        // Answering costs a socket for a moment too; past this many, a flood is just cut off.
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_refusing;
    connect(socket, &QObject::destroyed, this, [this] { --m_refusing; });
    const QByteArray body = "{\"message\":\"" + reason + "\"}";
    socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nRetry-After: 1\r\n"
                  "Connection: close\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // What the client sends meanwhile is read away, so closing does not reset the answer away.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(200, socket, [socket] {
        socket->readAll();
        socket->disconnectFromHost();
    });
}

void HttpServer::dispatch(const HttpRequest &request, HttpConnection *connection)
{
    if (m_handler)
        m_handler(request, HttpResponder(connection));
    else
        connection->send(HttpResponse::empty(404));
}

void HttpServer::upgrade(QTcpSocket *socket)
{
    if (m_upgraded.size() >= m_limits.maxWebSockets) {
        refuse(socket, "too many open websockets");
        return;
    }
    socket->setParent(nullptr);
    m_upgraded.insert(socket);
    const auto gone = [this, socket] { m_upgraded.remove(socket); };
    connect(socket, &QTcpSocket::disconnected, this, gone);
    connect(socket, &QObject::destroyed, this, gone);
    m_webSockets->handleConnection(socket);
}

HttpConnection::HttpConnection(QTcpSocket *socket, HttpServer *server)
    : QObject(server)
    , m_socket(socket)
    , m_server(server)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readIncoming);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, &HttpConnection::timedOut);
    m_deadline.start(server->limits().idleTimeoutMs);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readIncoming, Qt::QueuedConnection);
}

void HttpConnection::timedOut()
{
    if (!m_socket || m_busy)
        return;
    if (m_receiving) {
        fail(408,
            "request not received within " + QByteArray::number(m_server->limits().requestTimeoutMs) + " ms");
        return;
    }
    m_socket->disconnectFromHost(); // idle: closed quietly, as keep-alive connections are
}

void HttpConnection::readIncoming()
{
    if (!m_socket)
        return;
    if (!m_receiving && !m_busy && (m_socket->bytesAvailable() > 0 || !m_buffer.isEmpty())) {
        // The clock of a request starts at its first byte; a slow sender does not reset it.
        m_receiving = true;
        m_deadline.start(m_server->limits().requestTimeoutMs);
    }
    if (!m_upgradeChecked) {
        // Peek, so that a websocket handshake reaches QWebSocketServer unread.
        const QByteArray peeked = m_socket->peek(maxHeadBytes);
        const qsizetype end = peeked.indexOf("\r\n\r\n");
        if (end < 0) {
            if (peeked.size() >= maxHeadBytes)
                fail(431, "request head too large");
            return;
        }
        m_upgradeChecked = true;
        if (isWebSocketUpgrade(peeked.left(end))) {
            disconnect(m_socket, nullptr, this, nullptr);
            QTcpSocket *socket = m_socket;
            m_socket = nullptr;
            m_server->upgrade(socket);
            deleteLater();
            return;
        }
    }
    m_buffer += m_socket->readAll();
    if (m_discardBytes > 0) {
        // An oversized body is read away before the answer, so the client sees the 413 and not a reset.
        const qsizetype dropped = qMin<qint64>(m_discardBytes, m_buffer.size());
        m_buffer.remove(0, dropped);
        m_discardBytes -= dropped;
        if (m_discardBytes == 0)
            fail(413,
                "request body larger than " + QByteArray::number(m_server->limits().maxBodyBytes) + " bytes");
        return;
    }
    while (!m_busy && m_socket) {
        if (m_expectedBody < 0) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() >= maxHeadBytes)
                    fail(431, "request head too large");
                return;
            }
            if (!parseHead(end))
                return;
            m_buffer.remove(0, end + 4);
        }
        if (m_buffer.size() < m_expectedBody)
            return;
        m_request.body = m_buffer.left(m_expectedBody);
        m_buffer.remove(0, m_expectedBody);
        m_expectedBody = -1;
        m_busy = true;
        m_receiving = false;
        m_deadline.stop();
        m_server->dispatch(m_request, this);
    }
}

bool HttpConnection::parseHead(qsizetype headEnd)
{
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine.at(2).startsWith("HTTP/1.")) {
        fail(400, "malformed request line");
        return false;
    }
    m_request = HttpRequest();
    m_request.method = requestLine.at(0);
    const QByteArray target = requestLine.at(1);
    const qsizetype question = target.indexOf('?');
    m_request.path = QUrl::fromPercentEncoding(question < 0 ? target : target.left(question));
    m_request.rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    m_request.peer = m_socket->peerAddress();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            fail(400, "malformed header line");
            return false;
        }
        m_request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    m_closeAfter = m_request.header("connection").toLower() == "close" || requestLine.at(2) == "HTTP/1.0";
    if (!m_request.header("transfer-encoding").isEmpty()) {
        fail(411, "chunked request bodies are not accepted; send Content-Length");
        return false;
    }
    const QByteArray length = m_request.header("content-length");
    bool ok = true;
    m_expectedBody = length.isEmpty() ? 0 : length.toLongLong(&ok);
    if (!ok || m_expectedBody < 0) {
        fail(400, "malformed Content-Length");
        return false;
    }
    if (m_expectedBody > m_server->limits().maxBodyBytes) {
        if (m_expectedBody > 16 * m_server->limits().maxBodyBytes) {
            fail(413,
                "request body larger than " + QByteArray::number(m_server->limits().maxBodyBytes) + " bytes");
            return false;
        }
        m_discardBytes = m_expectedBody;
        m_expectedBody = -1;
        m_buffer.remove(0, headEnd + 4);
        QMetaObject::invokeMethod(this, &HttpConnection::readIncoming, Qt::QueuedConnection);
        return false;
    }
    if (m_request.header("expect").toLower() == "100-continue" && m_expectedBody > 0)
        m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    return true;
}

void HttpConnection::fail(int status, const QByteArray &message)
{
    m_closeAfter = true;
    m_busy = true;
    send(HttpResponse::json(status,
        "{\"code\":\"" + QByteArray::number(status) + "\",\"message\":\"" + message
            + "\",\"details\":null,\"hint\":null}"));
}

QByteArray HttpConnection::headLines(int status, const QList<QPair<QByteArray, QByteArray>> &headers) const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &h : headers)
        head += h.first + ": " + h.second + "\r\n";
    // Clients measure their clock's distance to the server's from it.
    head += "Date: " + ServerClock::httpDate() + "\r\n";
    if (m_closeAfter)
        head += "Connection: close\r\n";
    return head;
}

void HttpConnection::send(const HttpResponse &response)
{
    if (!m_socket)
        return;
    QByteArray out = headLines(response.status, response.headers);
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
    if (m_request.method != "HEAD")
        out += response.body;
    m_socket->write(out);
    // Sent now, before work queued after the answer (realtime delivery) runs.
    m_socket->flush();
    finishResponse();
}

void HttpConnection::beginStream(int status, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    if (m_socket)
        m_socket->write(headLines(status, headers) + "Transfer-Encoding: chunked\r\n\r\n");
}

void HttpConnection::writeChunk(const QByteArray &data)
{
    if (m_socket && !data.isEmpty())
        m_socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
}

void HttpConnection::endStream()
{
    if (!m_socket)
        return;
    m_socket->write("0\r\n\r\n");
    finishResponse();
}

void HttpConnection::abortStream()
{
    if (!m_socket)
        return;
    // What was written arrives, then a chunk that never comes: the client sees the body broken
    // off, not ended.
    m_socket->write("1000\r\n");
    m_busy = false;
    m_deadline.stop();
    m_socket->disconnectFromHost();
}

void HttpConnection::finishResponse()
{
    m_busy = false;
    if (m_closeAfter) {
        m_deadline.stop();
        m_socket->disconnectFromHost();
        return;
    }
    m_deadline.start(m_server->limits().idleTimeoutMs);
    if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpConnection::readIncoming, Qt::QueuedConnection);
}

} // namespace localbackend
