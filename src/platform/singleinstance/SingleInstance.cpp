#include "platform/singleinstance/SingleInstance.h"

#include "platform/singleinstance/PeerCredentials.h"

#include <QDataStream>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSingleInstance, "com.fernlake.Velto.SingleInstance")

namespace {
// A hand-over is a few URLs; anything larger is not from our own launcher.
constexpr quint32 maxPayloadBytes = 64 * 1024;
constexpr int headerBytes = sizeof(quint32);
} // namespace

SingleInstance::SingleInstance(QString serverName, QString urlScheme, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_urlScheme(std::move(urlScheme))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultServerName(const QString &applicationId)
{
    const QString runtimeDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtimeDir.isEmpty())
        return applicationId + u".instance"_s;
    return QDir(runtimeDir).filePath(applicationId + u".instance"_s);
}

QStringList SingleInstance::urlArguments(const QStringList &arguments, const QString &urlScheme)
{
    QStringList urls;
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(urlScheme, Qt::CaseInsensitive) == 0)
            urls.append(argument);
    }
    return urls;
}

SingleInstance::Role SingleInstance::claim(const QStringList &urls, const QJsonArray &requests, int timeoutMs)
{
    if (handOver(urls, requests, timeoutMs))
        return Role::HandedOver;
    if (listen())
        return Role::Primary;
    // Another launch may have started listening between our two attempts.
    if (handOver(urls, requests, timeoutMs))
        return Role::HandedOver;
    // Nobody answers on the name: a socket left behind by a process that died.
    QLocalServer::removeServer(m_serverName);
    if (listen())
        return Role::Primary;
    qCWarning(lcSingleInstance) << "[SingleInstance] Could not listen for later launches:"
                                << m_server->errorString();
    return Role::Unavailable;
}

bool SingleInstance::handOver(const QStringList &urls, const QJsonArray &requests, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QJsonObject message {{u"urls"_s, QJsonArray::fromStringList(urls)}};
    if (!requests.isEmpty())
        message.insert(u"requests"_s, requests);
    const QByteArray payload = QJsonDocument(message).toJson(QJsonDocument::Compact);
    QByteArray framed;
    QDataStream(&framed, QIODevice::WriteOnly) << quint32(payload.size());
    framed += payload;
    socket.write(framed);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    return m_server->listen(m_serverName);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!isPeerSameUser(socket->socketDescriptor())) {
            qCWarning(lcSingleInstance) << "[SingleInstance] Refused a connection from another user";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readMessage(socket);
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (!m_buffers.contains(socket) && socket->bytesAvailable() == 0)
        return;
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    if (buffer.size() < headerBytes)
        return;
    quint32 length = 0;
    QDataStream(buffer) >> length;
    if (length > maxPayloadBytes) {
        qCWarning(lcSingleInstance) << "[SingleInstance] Dropped an oversized hand-over of" << length
                                    << "bytes";
        m_buffers.remove(socket);
        socket->abort();
        return;
    }
    if (buffer.size() < headerBytes + qsizetype(length))
        return;
    const QByteArray payload = buffer.mid(headerBytes, length);
    m_buffers.remove(socket);
    socket->disconnectFromServer();
    deliver(payload);
}

void SingleInstance::deliver(const QByteArray &payload)
{
    const QJsonObject message = QJsonDocument::fromJson(payload).object();
    const QJsonValue urls = message.value(u"urls"_s);
    if (!urls.isArray()) {
        qCWarning(lcSingleInstance) << "[SingleInstance] Dropped a hand-over that is not ours";
        return;
    }
    const QStringList accepted = urlArguments(urls.toVariant().toStringList(), m_urlScheme);
    const QJsonArray requests = message.value(u"requests"_s).toArray();
    qCInfo(lcSingleInstance) << "[SingleInstance] A later launch handed over" << accepted.size()
                             << "URL(s) and" << requests.size() << "request(s)";
    if (accepted.isEmpty() && requests.isEmpty()) {
        Q_EMIT activationRequested();
        return;
    }
    for (const QString &url : accepted)
        Q_EMIT urlReceived(url);
    if (!requests.isEmpty())
        Q_EMIT requestsReceived(requests);
}
