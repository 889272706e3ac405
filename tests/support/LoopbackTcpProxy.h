#pragma once

// A TCP relay on 127.0.0.1 in front of a server on loopback, so a test can take one program off
// the network for real: while offline every connection is cut and new ones are closed at once,
// the program's websockets can be dropped on their own, and the answer to a request can be lost
// after the server acted on it.

#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

class LoopbackTcpProxy {
public:
    explicit LoopbackTcpProxy(quint16 targetPort)
        : m_targetPort(targetPort)
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("loopback proxy did not start: %s", qPrintable(m_server.errorString()));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
    }

    ~LoopbackTcpProxy()
    {
        cut([](const Link &) { return true; });
    }

    LoopbackTcpProxy(const LoopbackTcpProxy &) = delete;
    LoopbackTcpProxy &operator=(const LoopbackTcpProxy &) = delete;

    QUrl url() const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("127.0.0.1"));
        url.setPort(m_server.serverPort());
        return url;
    }

    bool isOnline() const { return m_online; }
    /// Offline cuts every open connection and closes each new one as soon as it is accepted.
    void setOnline(bool online)
    {
        m_online = online;
        if (!online)
            cut([](const Link &) { return true; });
    }

    /// Cuts the websocket connections only; new ones are relayed again.
    void dropWebSockets()
    {
        cut([](const Link &link) { return link.websocket; });
    }

    /// The answer to the next write (any request but a GET) whose request line holds `fragment` is
    /// lost with its connection, as a network that drops after the server wrote; later ones go
    /// through. `atTheCut` runs once it was lost (the network gone with it, say).
    void loseNextAnswerTo(const QByteArray &fragment, std::function<void()> atTheCut = {})
    {
        m_loseAnswerTo = fragment;
        m_atTheCut = std::move(atTheCut);
    }
    /// Whether an answer waits to be lost still.
    bool losesAnAnswer() const { return !m_loseAnswerTo.isEmpty(); }
    void stopLosingAnswers()
    {
        m_loseAnswerTo.clear();
        m_atTheCut = {};
    }

    /// The answer to the next write whose request line holds `fragment` is kept back, after the server
    /// wrote, until releaseHeldAnswers(); `atTheHold` runs once it is held.
    void holdNextAnswerTo(const QByteArray &fragment, std::function<void()> atTheHold = {})
    {
        m_holdAnswerTo = fragment;
        m_atTheHold = std::move(atTheHold);
    }
    /// What the server sends on the websockets open now is kept back until releaseHeldAnswers(), as
    /// a server that stops answering while the connection stays up.
    void holdWebSocketAnswers()
    {
        for (const auto &link : std::as_const(m_links)) {
            if (link->websocket)
                link->holdAnswer = true;
        }
    }
    /// Whether an answer is kept back now.
    bool holdsAnAnswer() const
    {
        return std::any_of(m_links.cbegin(), m_links.cend(),
            [](const std::shared_ptr<Link> &link) { return link->holdAnswer && !link->held.isEmpty(); });
    }
    /// Hands on every answer kept back, and closes what closed meanwhile.
    void releaseHeldAnswers()
    {
        m_holdAnswerTo.clear();
        const QList<std::shared_ptr<Link>> links = m_links;
        for (const auto &link : links) {
            if (!link->holdAnswer)
                continue;
            touch();
            link->holdAnswer = false;
            link->program->write(std::exchange(link->held, {}));
            if (link->closeWhenReleased)
                close(link);
        }
    }

    /// Counts every relayed read and every connection opened or closed.
    quint64 activity() const { return m_activity; }

private:
    struct Link {
        QTcpSocket *program = nullptr;
        QTcpSocket *server = nullptr;
        QByteArray waiting; ///< from the program, before the server connection is up
        bool websocket = false;
        bool sniffed = false;
        bool loseAnswer = false;
        bool holdAnswer = false;
        QByteArray held; ///< from the server, kept back until released
        bool closeWhenReleased = false;
    };

    void touch() { ++m_activity; }

    void accept()
    {
        while (QTcpSocket *program = m_server.nextPendingConnection()) {
            touch();
            if (!m_online) {
                program->abort();
                program->deleteLater();
                continue;
            }
            auto link = std::make_shared<Link>();
            link->program = program;
            link->server = new QTcpSocket(program);
            m_links.append(link);
            const std::weak_ptr<Link> weak = link;
            QObject::connect(program, &QTcpSocket::readyRead, program, [this, weak] {
                if (const auto l = weak.lock())
                    fromProgram(*l);
            });
            QObject::connect(link->server, &QTcpSocket::connected, program, [this, weak] {
                if (const auto l = weak.lock()) {
                    touch();
                    l->server->write(l->waiting);
                    l->waiting.clear();
                }
            });
            QObject::connect(link->server, &QTcpSocket::readyRead, program, [this, weak] {
                if (const auto l = weak.lock()) {
                    touch();
                    if (l->loseAnswer)
                        return loseAnswer(l);
                    if (l->holdAnswer) {
                        const bool first = l->held.isEmpty();
                        l->held += l->server->readAll();
                        if (const std::function<void()> then
                            = first ? std::exchange(m_atTheHold, {}) : nullptr)
                            then();
                        return;
                    }
                    l->program->write(l->server->readAll());
                }
            });
            QObject::connect(program, &QTcpSocket::disconnected, program, [this, weak] { close(weak); });
            QObject::connect(link->server, &QTcpSocket::disconnected, program, [this, weak] { close(weak); });
            QObject::connect(
                link->server, &QTcpSocket::errorOccurred, program, [this, weak] { close(weak); });
            link->server->connectToHost(QHostAddress::LocalHost, m_targetPort);
        }
    }

    void fromProgram(Link &link)
    {
        touch();
        const QByteArray bytes = link.program->readAll();
        if (!link.sniffed) {
            link.sniffed = true;
            link.websocket = bytes.startsWith("GET /realtime/");
        }
        const QByteArray requestLine = bytes.left(bytes.indexOf('\n'));
        if (!link.websocket && !m_loseAnswerTo.isEmpty() && !requestLine.startsWith("GET ")
            && requestLine.contains(m_loseAnswerTo)) {
            link.loseAnswer = true;
            m_loseAnswerTo.clear();
        }
        if (!link.websocket && !m_holdAnswerTo.isEmpty() && !requestLine.startsWith("GET ")
            && requestLine.contains(m_holdAnswerTo)) {
            link.holdAnswer = true;
            m_holdAnswerTo.clear();
        }
        if (link.server->state() == QAbstractSocket::ConnectedState)
            link.server->write(bytes);
        else
            link.waiting += bytes;
    }

    /// Closes both ends gently, once whatever the server sent has been handed on.
    void close(const std::weak_ptr<Link> &weak)
    {
        const auto link = weak.lock();
        if (!link)
            return;
        if (link->loseAnswer)
            return loseAnswer(link);
        if (link->holdAnswer) {
            link->closeWhenReleased = true;
            return;
        }
        touch();
        m_links.removeOne(link);
        if (link->server->bytesAvailable() > 0)
            link->program->write(link->server->readAll());
        link->server->disconnectFromHost();
        link->program->disconnectFromHost();
        link->program->deleteLater();
    }

    void loseAnswer(const std::shared_ptr<Link> &lost)
    {
        cut([&lost](const Link &link) { return &link == lost.get(); });
        if (const std::function<void()> then = std::exchange(m_atTheCut, {}))
            then();
    }

    template <typename Which> void cut(Which which)
    {
        const QList<std::shared_ptr<Link>> links = m_links;
        for (const auto &link : links) {
            if (!which(*link))
                continue;
            touch();
            m_links.removeOne(link);
            link->server->abort();
            link->program->abort();
            link->program->deleteLater();
        }
    }

    QTcpServer m_server;
    quint16 m_targetPort;
    bool m_online = true;
    QByteArray m_loseAnswerTo;
    std::function<void()> m_atTheCut;
    QByteArray m_holdAnswerTo;
    std::function<void()> m_atTheHold;
    QList<std::shared_ptr<Link>> m_links;
    quint64 m_activity = 0;
};
