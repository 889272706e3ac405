#include "platform/supabase/RealtimeClient.h"

#include "platform/foundation/ExactJson.h"
#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/SupabaseLogging.h"

#include <QJsonDocument>
#include <QWebSocket>

using namespace Qt::StringLiterals;

RealtimeClient::RealtimeClient(
    const QUrl &projectUrl, QString apiKey, RealtimeOptions options, QObject *parent)
    : QObject(parent)
    , m_apiKey(std::move(apiKey))
    , m_accessToken(m_apiKey)
    , m_options(options)
{
    QByteArray base
        = projectUrl.toEncoded(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    base = (projectUrl.scheme() == "https"_L1 ? QByteArray("wss") : QByteArray("ws"))
        + base.mid(base.indexOf(':'));
    m_endpoint = QUrl::fromEncoded(base + "/realtime/v1/websocket?"
            + PostgrestSyntax::encodeQuery({{u"apikey"_s, m_apiKey}, {u"vsn"_s, u"1.0.0"_s}}),
        QUrl::StrictMode);

    m_heartbeatTimer.setInterval(m_options.heartbeatInterval);
    connect(&m_heartbeatTimer, &QTimer::timeout, this, &RealtimeClient::sendHeartbeat);
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(m_options.reconnectDelay);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RealtimeClient::openSocket);
}

RealtimeClient::~RealtimeClient()
{
    m_wantOpen = false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

RealtimeChannel *RealtimeClient::channel(const QString &name)
{
    auto *channel = new RealtimeChannel(u"realtime:"_s + name, this);
    m_channels.append(channel);
    return channel;
}

QList<RealtimeChannel *> RealtimeClient::channels() const
{
    QList<RealtimeChannel *> list;
    for (const auto &channel : m_channels) {
        if (channel)
            list.append(channel.data());
    }
    return list;
}

QCoro::Task<> RealtimeClient::removeChannel(RealtimeChannel *channel)
{
    QPointer<RealtimeChannel> guard = channel;
    QPointer<RealtimeClient> self = this;
    if (guard)
        co_await guard->unsubscribe();
    if (!self)
        co_return;
    m_channels.removeAll(guard);
    m_channels.removeAll(nullptr);
    if (guard)
        guard->deleteLater();
    if (m_channels.isEmpty()) {
        m_wantOpen = false;
        m_reconnectTimer.stop();
        m_heartbeatTimer.stop();
        if (m_socket)
            m_socket->close();
    }
}

void RealtimeClient::removeAllChannels()
{
    // Closed, not deleted: their owners still hold them and remove them in their own time.
    const auto channels = m_channels;
    m_channels.clear();
    for (const auto &channel : channels) {
        if (channel)
            channel->close();
    }
    m_wantOpen = false;
    m_reconnectTimer.stop();
    m_heartbeatTimer.stop();
    if (m_socket)
        m_socket->close();
}

void RealtimeClient::setAccessToken(const QString &token)
{
    const QString next = token.isEmpty() ? m_apiKey : token;
    if (next == m_accessToken)
        return;
    m_accessToken = next;
    for (const auto &channel : m_channels) {
        if (channel)
            channel->sendAccessToken(m_accessToken);
    }
}

bool RealtimeClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RealtimeClient::ensureConnected()
{
    m_wantOpen = true;
    if (m_socket || m_reconnectTimer.isActive())
        return;
    openSocket();
}

void RealtimeClient::openSocket()
{
    if (!m_wantOpen || m_options.refuseConnections)
        return;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onMessage);
    qCDebug(lcRealtime) << "opening socket to" << m_endpoint.toString(QUrl::RemoveQuery);
    m_socket->open(m_endpoint);
}

void RealtimeClient::onConnected()
{
    qCInfo(lcRealtime) << "socket open";
    m_pendingHeartbeat.reset();
    m_heartbeatTimer.start();
    Q_EMIT connected();
    for (const auto &channel : m_channels) {
        if (channel)
            channel->socketOpened();
    }
}

void RealtimeClient::onDisconnected()
{
    qCInfo(lcRealtime) << "socket closed";
    m_heartbeatTimer.stop();
    m_pendingHeartbeat.reset();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    for (const auto &channel : m_channels) {
        if (channel)
            channel->socketClosed();
    }
    Q_EMIT disconnected();
    if (m_wantOpen)
        m_reconnectTimer.start();
}

void RealtimeClient::sendHeartbeat()
{
    if (!isConnected())
        return;
    if (m_pendingHeartbeat) {
        // The last heartbeat went unanswered: the connection is dead even if TCP says otherwise.
        qCInfo(lcRealtime) << "heartbeat unanswered, reconnecting";
        m_socket->abort();
        return;
    }
    m_pendingHeartbeat = makeRef();
    push(QJsonObject {{u"topic"_s, u"phoenix"_s}, {u"event"_s, u"heartbeat"_s}, {u"payload"_s, QJsonObject()},
        {u"ref"_s, *m_pendingHeartbeat}});
}

QString RealtimeClient::makeRef()
{
    return QString::number(++m_ref);
}

bool RealtimeClient::push(const QJsonObject &message)
{
    if (!isConnected())
        return false;
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    return true;
}

void RealtimeClient::onMessage(const QString &text)
{
    const QJsonObject message = ExactJson::parse(text.toUtf8(), nullptr, false).toObject();
    const QString topic = message.value("topic"_L1).toString();
    if (topic == "phoenix"_L1) {
        if (m_pendingHeartbeat && message.value("ref"_L1).toString() == *m_pendingHeartbeat)
            m_pendingHeartbeat.reset();
        return;
    }
    const auto channels = m_channels;
    for (const auto &channel : channels) {
        if (channel && channel->topic() == topic)
            channel->handleMessage(message);
    }
}
