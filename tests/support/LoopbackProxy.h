#pragma once

// An HTTP/1.1 relay on 127.0.0.1 in front of a test backend. It passes requests and answers
// through (websocket upgrades become a plain tunnel) and records each request's head. For
// requests whose path starts with a given prefix it can instead hold the backend's answer
// until release() (the backend has done the work, the client has not heard of it yet), or
// drop the connection without passing the request on (a network failure).

#include "LoopbackRequestHead.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <list>

class LoopbackProxy {
public:
    enum class Action { Forward, Hold, Drop };

    struct Request : LoopbackRequestHead {
        Action action = Action::Forward;
    };

    explicit LoopbackProxy(QUrl target)
        : m_target(std::move(target))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }

    ~LoopbackProxy()
    {
        for (Pair &pair : m_pairs) {
            pair.down->disconnect();
            pair.up->disconnect();
        }
    }

    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    QUrl url() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server.serverPort());
        return url;
    }

    /// Requests whose path (query included) starts with the prefix get this action from now on.
    void setRule(const QByteArray &pathPrefix, Action action) { m_rules.insert(pathPrefix, action); }
    void clearRules() { m_rules.clear(); }

    /// Passes every held answer on.
    void release()
    {
        for (Pair &pair : m_pairs) {
            if (!pair.holding)
                continue;
            pair.holding = false;
            pair.down->write(std::exchange(pair.held, QByteArray()));
            if (pair.upClosed)
                pair.down->disconnectFromHost();
        }
    }

    /// Answers the backend gave that are being held back.
    int heldAnswers() const
    {
        int count = 0;
        for (const Pair &pair : m_pairs)
            count += pair.holding && !pair.held.isEmpty() ? 1 : 0;
        return count;
    }

    const QList<Request> &requests() const { return m_requests; }

private:
    struct Pair {
        QTcpSocket *down = nullptr;
        QTcpSocket *up = nullptr;
        QByteArray incoming;
        bool tunnel = false;
        bool holding = false;
        bool upClosed = false;
        QByteArray held;
    };

    void accept(QTcpSocket *down)
    {
        auto *up = new QTcpSocket(&m_server);
        Pair &pair = m_pairs.emplace_back();
        pair.down = down;
        pair.up = up;
        Pair *p = &pair;
        QObject::connect(down, &QTcpSocket::readyRead, &m_server, [this, p] { fromClient(*p); });
        QObject::connect(up, &QTcpSocket::readyRead, &m_server, [p] {
            const QByteArray data = p->up->readAll();
            if (p->holding)
                p->held += data;
            else
                p->down->write(data);
        });
        QObject::connect(up, &QTcpSocket::disconnected, &m_server, [p] {
            p->upClosed = true;
            if (!p->holding)
                p->down->disconnectFromHost();
        });
        QObject::connect(down, &QTcpSocket::disconnected, &m_server, [this, p] { forget(p); });
        up->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
    }

    void forget(Pair *p)
    {
        p->down->disconnect();
        p->up->disconnect();
        p->up->abort();
        p->down->deleteLater();
        p->up->deleteLater();
        m_pairs.remove_if([p](const Pair &pair) { return &pair == p; });
    }

    void fromClient(Pair &pair)
    {
        pair.incoming += pair.down->readAll();
        if (pair.tunnel) {
            pair.up->write(std::exchange(pair.incoming, QByteArray()));
            return;
        }
        const qsizetype headEnd = pair.incoming.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request {LoopbackRequestHead::parse(pair.incoming.left(headEnd)), Action::Forward};
        const qsizetype length = headEnd + 4 + request.contentLength();
        if (pair.incoming.size() < length)
            return;
        const QByteArray whole = pair.incoming.left(length);
        pair.incoming.remove(0, length);
        for (auto rule = m_rules.cbegin(); rule != m_rules.cend(); ++rule) {
            if (request.path.startsWith(rule.key()))
                request.action = rule.value();
        }
        m_requests.append(request);
        if (request.action == Action::Drop) {
            pair.down->abort();
            return;
        }
        pair.holding = request.action == Action::Hold;
        pair.tunnel = request.headers.value("upgrade").toLower() == "websocket";
        pair.up->write(whole);
        if (pair.tunnel && !pair.incoming.isEmpty())
            pair.up->write(std::exchange(pair.incoming, QByteArray()));
    }

    QUrl m_target;
    QTcpServer m_server;
    std::list<Pair> m_pairs;
    QMap<QByteArray, Action> m_rules;
    QList<Request> m_requests;
};
