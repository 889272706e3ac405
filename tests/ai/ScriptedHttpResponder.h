#pragma once

// An HTTP/1.1 server on 127.0.0.1 that answers each request from a script: per path fragment a
// queue of answers, the last of which repeats. Records every request it read.

#include "LoopbackRequestHead.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class ScriptedHttpResponder {
public:
    struct Answer {
        int status = 200;
        QByteArray body = "{}";
        QList<QPair<QByteArray, QByteArray>> headers = {};
        /// Keeps the connection open without answering.
        bool hold = false;
    };
    struct Request : LoopbackRequestHead {
        QByteArray body;
    };

    ScriptedHttpResponder()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(
                    socket, &QTcpSocket::readyRead, socket, [this, socket] { onReadyRead(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    /// Requests whose path (with query) holds `fragment` take these answers in turn; the last
    /// one repeats. Fragments are tried in the order first scripted.
    void script(const QByteArray &fragment, QList<Answer> answers)
    {
        if (!m_scripts.contains(fragment))
            m_order.append(fragment);
        m_scripts[fragment] = std::move(answers);
    }

    const QList<Request> &requests() const { return m_requests; }
    /// The requests whose path holds `fragment`.
    QList<Request> requestsTo(const QByteArray &fragment) const
    {
        QList<Request> matching;
        for (const Request &request : m_requests) {
            if (request.path.contains(fragment))
                matching.append(request);
        }
        return matching;
    }

private:
    void onReadyRead(QTcpSocket *socket)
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
        Answer answer;
        for (const QByteArray &fragment : std::as_const(m_order)) {
            if (!request.path.contains(fragment))
                continue;
            QList<Answer> &queue = m_scripts[fragment];
            answer = queue.size() > 1 ? queue.takeFirst() : queue.value(0);
            break;
        }
        if (answer.hold)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
        response += "Content-Type: application/json\r\n";
        for (const auto &[name, value] : std::as_const(answer.headers))
            response += name + ": " + value + "\r\n";
        response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += answer.body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_order;
    QMap<QByteArray, QList<Answer>> m_scripts;
    QList<Request> m_requests;
};
