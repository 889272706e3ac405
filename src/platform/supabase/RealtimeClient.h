#pragma once

#include "platform/supabase/RealtimeTypes.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class QWebSocket;
class RealtimeChannel;

/// The realtime socket: Phoenix channels (protocol 1.0.0) over one websocket, opened with the
/// first subscription, kept alive by heartbeats and reopened after a drop.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    /// projectUrl is the http(s) address of the project.
    RealtimeClient(
        const QUrl &projectUrl, QString apiKey, RealtimeOptions options = {}, QObject *parent = nullptr);
    ~RealtimeClient() override;

    /// A new channel on topic "realtime:<name>"; nothing is sent before it subscribes.
    RealtimeChannel *channel(const QString &name);
    /// Leaves the channel, ends its streams and deletes it; closes the socket with the last one.
    QCoro::Task<> removeChannel(RealtimeChannel *channel);
    /// Ends every channel's streams and closes the socket (the session was lost). The channels
    /// stay valid until removeChannel() or the client's end.
    void removeAllChannels();

    /// The token sent on join, and to joined channels whenever it changes.
    void setAccessToken(const QString &token);
    QString accessToken() const { return m_accessToken; }

    const RealtimeOptions &options() const { return m_options; }
    bool isConnected() const;
    QUrl endpoint() const { return m_endpoint; }
    QList<RealtimeChannel *> channels() const;

    // Used by the channels.
    void ensureConnected();
    QString makeRef();
    bool push(const QJsonObject &message);

Q_SIGNALS:
    void connected();
    void disconnected();

private:
    void openSocket();
    void onConnected();
    void onDisconnected();
    void onMessage(const QString &text);
    void sendHeartbeat();

    QUrl m_endpoint;
    QString m_apiKey;
    QString m_accessToken;
    RealtimeOptions m_options;
    QWebSocket *m_socket = nullptr;
    bool m_wantOpen = false;
    qint64 m_ref = 0;
    std::optional<QString> m_pendingHeartbeat;
    QTimer m_heartbeatTimer;
    QTimer m_reconnectTimer;
    QList<QPointer<RealtimeChannel>> m_channels;
};
