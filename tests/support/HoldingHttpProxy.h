#pragma once

// A TCP proxy on 127.0.0.1 in front of a local server, for tests that need an answer to arrive
// late: a request whose target contains a held fragment waits (with everything after it on the
// same connection) until release(), then goes on unchanged. A request whose target contains a cut
// fragment reaches the server, but its answer is lost: the connection drops when it arrives; one
// whose target contains a fragment of held answers reaches the server, and its answer waits.
// Websocket connections pass through.

#include "localbackend/PortReservation.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <utility>

class HoldingHttpProxy {
public:
    explicit HoldingHttpProxy(const QUrl &target)
        : m_target(target)
    {
        m_reservation.listen(m_server, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                link(client);
        });
    }

    QUrl url() const
    {
        QUrl url = m_target;
        url.setPort(m_server.isListening() ? m_server.serverPort() : m_port);
        return url;
    }

    /// Requests whose target (path and query) contains `fragment` wait from now on.
    void hold(const QByteArray &fragment) { m_held.append(fragment); }
    /// The requests waiting now.
    int heldCount() const
    {
        int count = 0;
        for (const auto &link : m_links)
            count += link->waiting ? 1 : 0;
        return count;
    }
    /// Drops every connection and refuses new ones, as a network outage does. The port stays
    /// reserved, so no other program is given it meanwhile.
    void pause()
    {
        m_port = m_server.serverPort();
        m_server.close();
        // A copy: each abort removes its link from the list.
        const QList<std::shared_ptr<Link>> links = m_links;
        for (const auto &link : links) {
            if (link->client)
                link->client->abort();
        }
    }
    /// Accepts connections again on the same port.
    void resume() { m_reservation.listen(m_server, m_port); }

    /// Requests whose target contains `fragment` reach the server from now on, and their answers are
    /// lost with the connection, as a network that drops after the server wrote.
    void cutAnswers(const QByteArray &fragment) { m_cut.append(fragment); }
    void stopCutting() { m_cut.clear(); }
    /// Requests whose target contains `fragment` reach the server, and their answers wait until
    /// releaseAnswers(), as a slow network does after the server wrote.
    void holdAnswers(const QByteArray &fragment) { m_answersHeld.append(fragment); }
    /// The connections whose answer waits now.
    int heldAnswerCount() const
    {
        return int(std::count_if(
            m_links.cbegin(), m_links.cend(), [](const auto &link) { return !link->heldAnswer.isEmpty(); }));
    }
    /// Stops holding answers and sends the waiting ones on.
    void releaseAnswers()
    {
        m_answersHeld.clear();
        for (const auto &link : std::as_const(m_links)) {
            link->answerHeld = false;
            if (link->client && !link->heldAnswer.isEmpty())
                link->client->write(link->heldAnswer);
            link->heldAnswer.clear();
        }
    }
    /// The answers lost so far.
    int cutCount() const { return m_cutCount; }

    /// Requests from now on pass; the waiting ones keep waiting.
    void stopHolding() { m_held.clear(); }
    /// Sends on the waiting requests whose target contains `fragment`; the others keep waiting, and
    /// requests from now on are held as before.
    void release(const QByteArray &fragment)
    {
        for (const auto &link : m_links) {
            if (link->waiting && link->waitingTarget.contains(fragment)) {
                link->waiting = false;
                forward(*link, true);
            }
        }
    }
    /// Stops holding and sends every waiting request on.
    void release()
    {
        m_held.clear();
        for (const auto &link : m_links) {
            link->waiting = false;
            forward(*link);
        }
    }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> upstream;
        QByteArray inbound;
        bool raw = false;
        bool waiting = false;
        QByteArray waitingTarget;
        bool answerLost = false;
        bool answerHeld = false;
        QByteArray heldAnswer;
    };

    void link(QTcpSocket *client)
    {
        auto link = std::make_shared<Link>();
        link->client = client;
        link->upstream = new QTcpSocket(client);
        link->upstream->connectToHost(QHostAddress::LocalHost, quint16(m_target.port()));
        m_links.append(link);
        // The connections hold the link; they end with the client socket.
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, link] {
            link->inbound += link->client->readAll();
            forward(*link);
        });
        QObject::connect(link->upstream, &QTcpSocket::readyRead, client, [this, link] {
            const QByteArray answer = link->upstream->readAll();
            if (!link->client)
                return;
            if (link->answerHeld) {
                link->heldAnswer += answer;
                return;
            }
            if (!link->answerLost) {
                link->client->write(answer);
                return;
            }
            if (link->client->state() != QAbstractSocket::UnconnectedState) {
                ++m_cutCount;
                link->client->abort();
            }
        });
        QObject::connect(link->upstream, &QTcpSocket::disconnected, client, [link] {
            if (link->client)
                link->client->disconnectFromHost();
        });
        // A server that is down refuses the relay's connection: the client's is dropped too, as a
        // direct one would be refused, rather than left waiting for an answer that never comes.
        QObject::connect(
            link->upstream, &QTcpSocket::errorOccurred, client, [link](QAbstractSocket::SocketError error) {
                if (error == QAbstractSocket::ConnectionRefusedError && link->client)
                    link->client->abort();
            });
        QObject::connect(client, &QTcpSocket::disconnected, client, [this, link] {
            m_links.removeIf([&link](const auto &each) { return each == link; });
            if (link->upstream)
                link->upstream->disconnectFromHost();
            link->client->deleteLater();
        });
    }

    /// `released`: the first request was held and goes on now.
    void forward(Link &link, bool released = false)
    {
        while (!link.inbound.isEmpty() && !link.waiting) {
            if (link.raw) {
                link.upstream->write(link.inbound);
                link.inbound.clear();
                return;
            }
            const qsizetype headerEnd = link.inbound.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            const QByteArray head = link.inbound.left(headerEnd);
            const QByteArray target = head.left(head.indexOf('\n')).split(' ').value(1);
            qsizetype length = 0;
            bool upgrade = false;
            for (const QByteArray &line : head.split('\n')) {
                const QByteArray lower = line.trimmed().toLower();
                if (lower.startsWith("content-length:"))
                    length = lower.mid(15).trimmed().toLongLong();
                if (lower.startsWith("upgrade:"))
                    upgrade = true;
            }
            const qsizetype total = headerEnd + 4 + length;
            if (link.inbound.size() < total)
                return;
            const bool passes = std::exchange(released, false);
            for (const QByteArray &fragment : std::as_const(m_held)) {
                if (!passes && target.contains(fragment)) {
                    link.waiting = true;
                    link.waitingTarget = target;
                    return;
                }
            }
            for (const QByteArray &fragment : std::as_const(m_cut)) {
                if (target.contains(fragment))
                    link.answerLost = true;
            }
            for (const QByteArray &fragment : std::as_const(m_answersHeld)) {
                if (target.contains(fragment))
                    link.answerHeld = true;
            }
            link.upstream->write(link.inbound.left(total));
            link.inbound.remove(0, total);
            link.raw = upgrade;
        }
    }

    QUrl m_target;
    quint16 m_port = 0;
    QByteArrayList m_held;
    QByteArrayList m_cut;
    QByteArrayList m_answersHeld;
    int m_cutCount = 0;
    QList<std::shared_ptr<Link>> m_links;
    localbackend::PortReservation m_reservation;
    /// Last, so it goes first: its sockets' disconnect handlers still find the links.
    QTcpServer m_server;
};
