#pragma once

#include "localbackend/ChangeEvent.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/TableSchema.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

class QWebSocket;
class QWebSocketServer;

namespace localbackend {

class AuthService;
class Database;

/// /realtime/v1/websocket: Phoenix channels (vsn 1.0.0, JSON) carrying postgres_changes.
/// Each committed change goes to the channels whose binding and filter match it and
/// whose token's user may read the row.
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    RealtimeHub(Database &db, const SchemaRegistry &schema, AuthService &auth,
        const LocalBackendSettings &settings, QObject *parent = nullptr);

    QWebSocketServer *server() const { return m_server; }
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
        QByteArray accessToken;
        QList<Binding> bindings;
    };
    struct Client {
        QHash<QString, Channel> channels;
    };

    void accept();
    void receive(QWebSocket *socket, const QString &text);
    void join(QWebSocket *socket, const QJsonObject &message);
    void reply(
        QWebSocket *socket, const QJsonObject &message, const QString &status, const QJsonObject &response);
    void send(QWebSocket *socket, const QString &topic, const QString &event, const QJsonObject &payload,
        const QJsonValue &ref, const QJsonValue &joinRef = QJsonValue::Null);
    Binding parseBinding(const QJsonObject &config, QString *error);
    bool matches(const Binding &binding, const ChangeEvent &change) const;

    Database &m_db;
    const SchemaRegistry &m_schema;
    AuthService &m_auth;
    const LocalBackendSettings &m_settings;
    QWebSocketServer *m_server;
    QHash<QWebSocket *, Client> m_clients;
    qint64 m_nextBindingId = 1000;
};

} // namespace localbackend
