#pragma once

#include "localbackend/HttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>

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
    bool isConnected() const { return !m_connection.isNull(); }

private:
    QPointer<HttpConnection> m_connection;
};

using RequestHandler = std::function<void(const HttpRequest &, HttpResponder)>;

/// HTTP/1.1 on loopback: keep-alive, Content-Length bodies with a size limit,
/// chunked responses; a websocket upgrade is handed to QWebSocketServer untouched.
class HttpServer : public QObject {
    Q_OBJECT
public:
    HttpServer(QWebSocketServer *webSockets, QObject *parent = nullptr);

    bool listen(quint16 port);
    void close();
    quint16 port() const;
    void setHandler(RequestHandler handler) { m_handler = std::move(handler); }
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    qint64 maxBodyBytes() const { return m_maxBodyBytes; }

    void dispatch(const HttpRequest &request, HttpConnection *connection);
    void upgrade(QTcpSocket *socket);

private:
    void acceptConnections();

    QTcpServer m_tcp;
    QWebSocketServer *m_webSockets;
    RequestHandler m_handler;
    qint64 m_maxBodyBytes = 8 * 1024 * 1024;
};

class HttpConnection : public QObject {
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, HttpServer *server);

    void send(const HttpResponse &response);
    void beginStream(int status, const QList<QPair<QByteArray, QByteArray>> &headers);
    void writeChunk(const QByteArray &data);
    void endStream();

private:
    void readIncoming();
    bool parseHead(qsizetype headEnd);
    void fail(int status, const QByteArray &message);
    void finishResponse();
    QByteArray headLines(int status, const QList<QPair<QByteArray, QByteArray>> &headers) const;

    QTcpSocket *m_socket;
    HttpServer *m_server;
    QByteArray m_buffer;
    HttpRequest m_request;
    qint64 m_expectedBody = -1; // -1 while reading the head
    qint64 m_discardBytes = 0;
    bool m_upgradeChecked = false;
    bool m_busy = false; // a response is pending; further requests wait
    bool m_closeAfter = false;
};

} // namespace localbackend
