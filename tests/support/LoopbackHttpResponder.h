#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: answers every request with one fixed
// response (or, for a path holding a given fragment, with that fragment's) and records what it
// received.

#include "LoopbackRequestHead.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LoopbackHttpResponder {
public:
    struct Request : LoopbackRequestHead {
        QByteArray body;
    };

    LoopbackHttpResponder()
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

    QUrl url(const QString &path) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server.serverPort());
        url.setPath(path);
        return url;
    }

    void setResponse(int status, QByteArray body, QByteArray contentType = "application/json")
    {
        m_status = status;
        m_body = std::move(body);
        m_contentType = std::move(contentType);
    }

    /// Requests whose path (with query) contains `fragment` get this answer; fragments are tried in
    /// the order set. Status 0 closes the connection without an answer.
    void setResponseFor(const QByteArray &fragment, int status, QByteArray body = {})
    {
        m_answers.append({fragment, status, std::move(body)});
    }

    const QList<Request> &requests() const { return m_requests; }

private:
    void onReadyRead(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request {LoopbackRequestHead::parse(buffer.left(headerEnd)), {}};
        const qsizetype length = request.contentLength();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        m_buffers.remove(socket);
        m_requests.append(request);

        int status = m_status;
        QByteArray body = m_body;
        for (const Answer &answer : std::as_const(m_answers)) {
            if (request.path.contains(answer.fragment)) {
                status = answer.status;
                body = answer.body;
                break;
            }
        }
        if (status == 0) {
            socket->abort();
            return;
        }
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        response += "Content-Type: " + m_contentType + "\r\n";
        response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        response += "Connection: close\r\n\r\n";
        response += body;
        socket->write(response);
        socket->disconnectFromHost();
    }

    struct Answer {
        QByteArray fragment;
        int status;
        QByteArray body;
    };

    QTcpServer m_server;
    QMap<QTcpSocket *, QByteArray> m_buffers;
    QList<Answer> m_answers;
    QList<Request> m_requests;
    int m_status = 200;
    QByteArray m_body = "{}";
    QByteArray m_contentType = "application/json";
};
