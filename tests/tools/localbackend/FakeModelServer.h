#pragma once

// A chat-completions server on 127.0.0.1 for the assistant's model path: it answers one scripted
// way (a stream of events, an error status, silence, or a stream cut off mid-body) and keeps
// every request it read.

#include "LoopbackRequestHead.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

class FakeModelServer {
public:
    enum class Mode { Stream, Status, Silent, CutAfterFirst };

    struct Request : LoopbackRequestHead {
        QByteArray body;
    };

    FakeModelServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(m_server.serverPort())); }
    const QList<Request> &requests() const { return m_requests; }

    /// Streams these events ("data: <json>" each), then "data: [DONE]".
    void streamEvents(const QList<QJsonObject> &events)
    {
        m_mode = Mode::Stream;
        m_events = events;
    }
    void answerStatus(int status, QByteArray body)
    {
        m_mode = Mode::Status;
        m_status = status;
        m_body = std::move(body);
    }
    void stayStill() { m_mode = Mode::Silent; }
    /// Sends the first event, then closes the connection mid-body.
    void cutAfterFirst(const QList<QJsonObject> &events)
    {
        m_mode = Mode::CutAfterFirst;
        m_events = events;
    }

    static QJsonObject delta(const QString &content)
    {
        return {{QStringLiteral("choices"),
            QJsonArray {QJsonObject {
                {QStringLiteral("delta"), QJsonObject {{QStringLiteral("content"), content}}}}}}};
    }
    static QJsonObject toolCall(const QString &name, const QString &arguments)
    {
        const QJsonObject call {{QStringLiteral("index"), 0},
            {QStringLiteral("id"), QStringLiteral("call_model")},
            {QStringLiteral("type"), QStringLiteral("function")},
            {QStringLiteral("function"),
                QJsonObject {{QStringLiteral("name"), name}, {QStringLiteral("arguments"), arguments}}}};
        return {{QStringLiteral("choices"),
            QJsonArray {QJsonObject {{QStringLiteral("delta"),
                QJsonObject {{QStringLiteral("tool_calls"), QJsonArray {call}}}}}}}};
    }

private:
    static QByteArray chunk(const QByteArray &data)
    {
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }
    static QByteArray eventLine(const QJsonObject &event)
    {
        return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
    }

    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request {LoopbackRequestHead::parse(buffer.left(headerEnd)), {}};
        if (buffer.size() < headerEnd + 4 + request.contentLength())
            return;
        request.body = buffer.mid(headerEnd + 4, request.contentLength());
        m_buffers.remove(socket);
        m_requests.append(request);
        switch (m_mode) {
        case Mode::Silent:
            return;
        case Mode::Status:
            socket->write("HTTP/1.1 " + QByteArray::number(m_status)
                + " Error\r\nContent-Type: application/json\r\n"
                  "Content-Length: "
                + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
            socket->disconnectFromHost();
            return;
        case Mode::Stream:
        case Mode::CutAfterFirst: {
            QByteArray out
                = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
            for (const QJsonObject &event : std::as_const(m_events)) {
                out += chunk(eventLine(event));
                if (m_mode == Mode::CutAfterFirst)
                    break;
            }
            if (m_mode == Mode::CutAfterFirst) {
                socket->write(out);
                socket->flush();
                // A moment later a chunk is announced and never sent: the body breaks off.
                QPointer<QTcpSocket> open(socket);
                QTimer::singleShot(150, socket, [open] {
                    if (!open)
                        return;
                    open->write("1000\r\n");
                    open->flush();
                    open->disconnectFromHost();
                });
                return;
            }
            out += chunk("data: [DONE]\n\n") + "0\r\n\r\n";
            socket->write(out);
            return;
        }
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    Mode m_mode = Mode::Stream;
    QList<QJsonObject> m_events;
    int m_status = 500;
    QByteArray m_body;
};
