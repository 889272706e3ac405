#pragma once

#include "localbackend/HttpRequest.h"
#include "localbackend/PortReservation.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTimer>

#include <functional>

class QTcpSocket;
class QWebSocketServer;

namespace localbackend {

class HttpConnection;

/// Lets a handler answer later or in pieces (server-sent events, chunked lines).
class HttpResponder {
public:
    explicit HttpResponder(HttpConnection *connection);
    void send(const HttpResponse &response);
    void beginStream(int status, const QList<QPair<QByteArray, QByteArray>> &headers);
    void writeChunk(const QByteArray &data);
    void endStream();
    /// Closes the connection mid-stream, so the client sees the answer broken off.
    void abortStream();
    bool isConnected() const { return !m_connection.isNull(); }

private:
    QPointer<HttpConnection> m_connection;
};

using RequestHandler = std::function<void(const HttpRequest &, HttpResponder)>;

/// What one client may hold of the server.
struct HttpLimits {
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    int maxConnections = 256; // open HTTP connections
    int maxWebSockets = 128;
    int requestTimeoutMs = 30000; // from a request's first byte to its last
    int idleTimeoutMs = 60000; // a kept-alive connection with no request
};

/// HTTP/1.1 on loopback: keep-alive, Content-Length bodies with a size limit,
/// chunked responses; a websocket upgrade is handed to QWebSocketServer untouched.
/// Connections past the limits are answered 503 and closed; slow requests 408.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(QWebSocketServer *webSockets, QObject *parent = nullptr);

    /// Serves on 127.0.0.1:`port` (0: a free port). The port stays reserved after close(), so
    /// listening on it again cannot find it taken by another program meanwhile.
    bool listen(quint16 port);
    void close();
    /// The port served, or reserved while closed.
    quint16 port() const;
    void setHandler(RequestHandler handler) { m_handler = std::move(handler); }
    void setLimits(const HttpLimits &limits) { m_limits = limits; }
    const HttpLimits &limits() const { return m_limits; }
    /// Open HTTP connections and websockets: what counts against the limits.
    int openConnections() const { return m_connections; }
    int openWebSockets() const { return int(m_upgraded.size()); }

    void dispatch(const HttpRequest &request, HttpConnection *connection);
    /// Hands a websocket handshake over, or answers 503 when too many websockets are open.
    void upgrade(QTcpSocket *socket);

private:
    void acceptConnections();
    void refuse(QTcpSocket *socket, const QByteArray &reason);

    QTcpServer m_tcp;
    PortReservation m_reservation;
    QWebSocketServer *m_webSockets;
    RequestHandler m_handler;
    HttpLimits m_limits;
    int m_connections = 0;
    int m_refusing = 0; // refused sockets still being answered
    QSet<QObject *> m_upgraded; // sockets handed to the websocket server, until they close
};

class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);

    void send(const HttpResponse &response);
    void beginStream(int status, const QList<QPair<QByteArray, QByteArray>> &headers);
    void writeChunk(const QByteArray &data);
    void endStream();
    void abortStream();

private:
    void readIncoming();
    bool parseHead(qsizetype headEnd);
    void fail(int status, const QByteArray &message);
    void finishResponse();
    void timedOut();
    QByteArray headLines(int status, const QList<QPair<QByteArray, QByteArray>> &headers) const;

    QTcpSocket *m_socket;
    HttpServer *m_server;
    QTimer m_deadline; // idle, or the rest of the time a request may take to arrive
    bool m_receiving = false; // part of a request has arrived
    QByteArray m_buffer;
    HttpRequest m_request;
    qint64 m_expectedBody = -1; // -1 while reading the head
    qint64 m_discardBytes = 0;
    bool m_upgradeChecked = false;
    bool m_busy = false; // a response is pending; further requests wait
    bool m_closeAfter = false;
};

} // namespace localbackend
