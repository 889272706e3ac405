#pragma once

#include "LoopbackRequestHead.h"

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QUrl>

#include <functional>

/// An HTTP/1.1 server on 127.0.0.1 whose answers a test writes as a function of the request.
class ScriptedServer {
public:
    struct Request : LoopbackRequestHead {
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
    };
    using Script = std::function<Response(const Request &)>;

    explicit ScriptedServer(Script script);
    QUrl url() const;

private:
    void read(QTcpSocket *socket);

    Script m_script;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Last, so it goes first: its sockets' last signals still find the buffers.
    QTcpServer m_server;
};

/// Asana and Linear as their APIs answer (OAuth token endpoints, Linear's GraphQL, Asana's REST),
/// holding for each person the work the local backend's stand-in holds for them, so both sides
/// list the same projects and issues. A code "code-<user id>" exchanges for that person's token.
class ScriptedProviders {
public:
    ScriptedProviders();
    QUrl linearUrl() const { return m_linear.url(); }
    QUrl asanaUrl() const { return m_asana.url(); }

private:
    ScriptedServer m_linear;
    ScriptedServer m_asana;
};

/// A mail server speaking SMTP on loopback (no TLS, AUTH PLAIN for "velto"/"secret"), keeping what
/// it was handed.
class ScriptedSmtp {
public:
    struct Message {
        QByteArray from;
        QByteArray to;
        QByteArray data; ///< the message as sent, dots unstuffed
    };

    ScriptedSmtp();
    QUrl url() const;
    const QList<Message> &messages() const { return m_messages; }

private:
    void read(QTcpSocket *socket);

    struct Session {
        QByteArray buffer;
        Message message;
        bool inData = false;
        bool signedIn = false;
    };
    QHash<QTcpSocket *, Session> m_sessions;
    QList<Message> m_messages;
    // Last, so it goes first: its sockets' last signals still find the sessions.
    QTcpServer m_server;
};
