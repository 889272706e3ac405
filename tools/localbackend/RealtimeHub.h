#pragma once

#include "localbackend/ChangeEvent.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/PhoenixFrame.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <optional>

class QWebSocket;
class QWebSocketServer;

namespace localbackend {

class AuthService;
class Database;

/// /realtime/v1/websocket: Phoenix channels (vsn 1.0.0 or 2.0.0, JSON) carrying postgres_changes.
/// Each committed change goes to the channels whose binding and filter match it and
/// whose token's user may read the row; an update of a row the user could not read before
/// arrives as an insert, so no old values reach them.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(Database &db, const SchemaRegistry &schema, AuthService &auth,
        const LocalBackendSettings &settings, QObject *parent = nullptr);

    QWebSocketServer *server() const { return m_server; }
    /// Delivers committed changes once the current request has been answered, so a writer never
    /// waits for the subscribers.
    void publish(const ChangeList &changes);
    void closeAll();

private:
    struct Binding {
        qint64 id = 0;
        QString event; // "*", "INSERT", "UPDATE", "DELETE"
        QString schema;
        QString table;
        QString filter;
        QString filterColumn;
        QString filterOp;
        QStringList filterValues;
    };
    struct Channel {
        QString topic;
        QString joinRef;
        // Checked when the channel joins or its token is renewed, not at each change: whose
        // rows it may see, the session that must still exist, and when the token expires.
        QString userId;
        QString sessionId;
        qint64 expiresAt = 0;
        QList<Binding> bindings;
    };
    struct Client {
        PhoenixFrame::Version version = PhoenixFrame::Version::V1;
        QHash<QString, Channel> channels;
    };

    void deliverPending();
    /// Fills a channel's user, session and expiry from a token; false (with the reason) when invalid.
    bool authorize(Channel &channel, const QByteArray &token, QString *reason);
    int channelsOfUser(const QString &userId) const;
    void accept();
    void receive(QWebSocket *socket, const QString &text);
    void join(QWebSocket *socket, const PhoenixMessage &message);
    void reply(QWebSocket *socket, const PhoenixMessage &message, const QString &status,
        const QJsonObject &response);
    void send(QWebSocket *socket, const QString &topic, const QString &event, const QJsonObject &payload,
        const QJsonValue &ref, const QJsonValue &joinRef = QJsonValue::Null);
    Binding parseBinding(const QJsonObject &config, QString *error);
    bool matches(const Binding &binding, const ChangeEvent &change) const;
    /// The change as a user's row access shows it, or nullopt when they may not see it.
    std::optional<ChangeEvent> visibleChange(
        const TableSchema &table, const ChangeEvent &change, const QString &userId) const;

    Database &m_db;
    const SchemaRegistry &m_schema;
    AuthService &m_auth;
    const LocalBackendSettings &m_settings;
    QWebSocketServer *m_server;
    QHash<QWebSocket *, Client> m_clients;
    ChangeList m_pending;
    qint64 m_nextBindingId = 1000;
};

} // namespace localbackend
