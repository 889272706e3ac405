#include "localbackend/RealtimeHub.h"

#include "localbackend/AuthService.h"
#include "localbackend/ColumnCodec.h"
#include "localbackend/Database.h"
#include "localbackend/RowAccessPolicy.h"
#include "localbackend/SecretCompare.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>
#include <QWebSocketServer>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QStringList filterOperators {u"eq"_s, u"neq"_s, u"lt"_s, u"lte"_s, u"gt"_s, u"gte"_s, u"in"_s};

QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isNull() || value.isUndefined())
        return {};
    return value.toVariant().toString();
}

int compareValues(const QJsonValue &left, const QString &right)
{
    if (left.isDouble()) {
        const double r = right.toDouble();
        return left.toDouble() < r ? -1 : (left.toDouble() > r ? 1 : 0);
    }
    // Postgres compares uuid values whatever their case; the program filters with upper-case ids.
    const QString text = textOf(left);
    if (const QUuid l = QUuid::fromString(text), r = QUuid::fromString(right); !l.isNull() && !r.isNull())
        return l == r ? 0 : (l < r ? -1 : 1);
    return QString::compare(text, right);
}

} // namespace

RealtimeHub::RealtimeHub(Database &db, const SchemaRegistry &schema, AuthService &auth,
    const LocalBackendSettings &settings, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_schema(schema)
    , m_auth(auth)
    , m_settings(settings)
    , m_server(new QWebSocketServer(u"velto-localbackend"_s, QWebSocketServer::NonSecureMode, this))
{
    connect(m_server, &QWebSocketServer::newConnection, this, &RealtimeHub::accept);
}

void RealtimeHub::closeAll()
{
    const auto sockets = m_clients.keys();
    m_clients.clear();
    for (QWebSocket *socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void RealtimeHub::accept()
{
    constexpr quint64 maxMessageBytes = 1024 * 1024;
    while (QWebSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxMessageBytes);
        const QUrl url = socket->requestUrl();
        const QUrlQuery query(url);
        QByteArray key = query.queryItemValue(u"apikey"_s, QUrl::FullyDecoded).toUtf8();
        if (key.isEmpty())
            key = socket->request().rawHeader("apikey");
        const auto version = PhoenixFrame::versionFor(query.queryItemValue(u"vsn"_s, QUrl::FullyDecoded));
        if (url.path() != u"/realtime/v1/websocket"_s || !secretsEqual(key, m_settings.anonKey) || !version) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                version ? u"Invalid API key or path"_s : u"Unsupported serializer version"_s);
            socket->deleteLater();
            continue;
        }
        m_clients.insert(socket, Client {*version, {}});
        connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString &text) { receive(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_clients.remove(socket);
            socket->deleteLater();
        });
    }
}

void RealtimeHub::send(QWebSocket *socket, const QString &topic, const QString &event,
    const QJsonObject &payload, const QJsonValue &ref, const QJsonValue &joinRef)
{
    const auto client = m_clients.constFind(socket);
    if (client == m_clients.constEnd())
        return;
    socket->sendTextMessage(PhoenixFrame::encode(client->version, {joinRef, ref, topic, event, payload}));
}

void RealtimeHub::reply(
    QWebSocket *socket, const PhoenixMessage &message, const QString &status, const QJsonObject &response)
{
    send(socket, message.topic, u"phx_reply"_s,
        QJsonObject {{u"status"_s, status}, {u"response"_s, response}}, message.ref, message.joinRef);
}

void RealtimeHub::receive(QWebSocket *socket, const QString &text)
{
    Client &client = m_clients[socket];
    const std::optional<PhoenixMessage> decoded = PhoenixFrame::decode(client.version, text);
    if (!decoded)
        return;
    const PhoenixMessage &message = *decoded;
    const QString &topic = message.topic;
    const QString &event = message.event;
    if (topic == u"phoenix"_s && event == u"heartbeat"_s) {
        reply(socket, message, u"ok"_s, {});
    } else if (event == u"phx_join"_s) {
        join(socket, message);
    } else if (!client.channels.contains(topic)) {
        reply(socket, message, u"error"_s, {{u"reason"_s, u"unmatched topic"_s}});
    } else if (event == u"phx_leave"_s) {
        const QString joinRef = client.channels.value(topic).joinRef;
        client.channels.remove(topic);
        reply(socket, message, u"ok"_s, {});
        send(socket, topic, u"phx_close"_s, {}, joinRef, joinRef);
    } else if (event == u"access_token"_s) {
        const QByteArray token = message.payload.value(u"access_token"_s).toString().toUtf8();
        QString reason;
        Channel renewed = client.channels.value(topic);
        if (authorize(renewed, token, &reason)) {
            client.channels[topic] = renewed;
        } else {
            send(socket, topic, u"system"_s,
                {{u"status"_s, u"error"_s}, {u"extension"_s, u"system"_s}, {u"message"_s, reason},
                    {u"channel"_s, topic.section(u':', 1)}},
                QJsonValue::Null);
        }
    } else {
        reply(socket, message, u"ok"_s, {});
    }
}

RealtimeHub::Binding RealtimeHub::parseBinding(const QJsonObject &config, QString *error)
{
    Binding b;
    b.event = config.value(u"event"_s).toString(u"*"_s).toUpper();
    b.schema = config.value(u"schema"_s).toString(u"public"_s);
    b.table = config.value(u"table"_s).toString();
    b.filter = config.value(u"filter"_s).toString();
    if (b.event != u"*"_s && b.event != u"INSERT"_s && b.event != u"UPDATE"_s && b.event != u"DELETE"_s)
        *error = u"invalid event \"%1\""_s.arg(b.event);
    else if (b.schema != u"public"_s || !m_schema.table(b.table))
        *error = u"Unable to subscribe to changes: no table \"%1.%2\""_s.arg(b.schema, b.table);
    if (!error->isEmpty() || b.filter.isEmpty())
        return b;
    // "column=op.value"
    const qsizetype eq = b.filter.indexOf(u'=');
    const QString expression = b.filter.mid(eq + 1);
    b.filterColumn = b.filter.left(eq);
    b.filterOp = expression.section(u'.', 0, 0);
    const QString value = expression.section(u'.', 1);
    if (eq <= 0 || !m_schema.table(b.table)->column(b.filterColumn)
        || !filterOperators.contains(b.filterOp)) {
        *error = u"invalid filter \"%1\""_s.arg(b.filter);
        return b;
    }
    if (b.filterOp == u"in"_s)
        b.filterValues = QString(value).remove(u'(').remove(u')').split(u',');
    else
        b.filterValues = {value};
    return b;
}

bool RealtimeHub::authorize(Channel &channel, const QByteArray &token, QString *reason)
{
    channel.userId.clear();
    channel.sessionId.clear();
    channel.expiresAt = 0;
    if (token.isEmpty() || secretsEqual(token, m_settings.anonKey))
        return true;
    const auto context = m_auth.contextForToken(token, reason);
    if (!context)
        return false;
    channel.userId = context->userId;
    channel.sessionId = context->sessionId;
    channel.expiresAt = context->expiresAt;
    return true;
}

int RealtimeHub::channelsOfUser(const QString &userId) const
{
    int count = 0;
    for (const Client &client : m_clients) {
        for (const Channel &channel : client.channels)
            count += channel.userId == userId ? 1 : 0;
    }
    return count;
}

void RealtimeHub::join(QWebSocket *socket, const PhoenixMessage &message)
{
    const QString &topic = message.topic;
    const QByteArray token = message.payload.value(u"access_token"_s).toString().toUtf8();
    QString reason;
    Channel channel;
    if (!authorize(channel, token, &reason)) {
        reply(socket, message, u"error"_s, {{u"reason"_s, reason}});
        return;
    }
    // Every channel costs work at each change: a socket, and a user, hold only so many.
    const Client &client = m_clients[socket];
    const bool rejoin = client.channels.contains(topic);
    const bool sameUser = rejoin && client.channels.value(topic).userId == channel.userId;
    if ((!rejoin && client.channels.size() >= m_settings.maxChannelsPerSocket)
        || (!channel.userId.isEmpty() && !sameUser
            && channelsOfUser(channel.userId) >= m_settings.maxChannelsPerUser)) {
        reply(socket, message, u"error"_s, {{u"reason"_s, u"Too many channels"_s}});
        return;
    }
    channel.topic = topic;
    channel.joinRef = message.joinRef.isString() ? message.joinRef.toString() : message.ref.toString();
    QJsonArray accepted;
    for (const QJsonValue &value :
        message.payload.value(u"config"_s).toObject().value(u"postgres_changes"_s).toArray()) {
        QString error;
        Binding binding = parseBinding(value.toObject(), &error);
        if (!error.isEmpty()) {
            reply(socket, message, u"error"_s, {{u"reason"_s, error}});
            return;
        }
        binding.id = m_nextBindingId++;
        // Clients match their bindings to the reply field by field: echo each as it was sent.
        QJsonObject echoed = value.toObject();
        echoed.insert(u"id"_s, binding.id);
        accepted.append(echoed);
        channel.bindings.append(binding);
    }
    m_clients[socket].channels.insert(topic, channel);
    reply(socket, message, u"ok"_s, {{u"postgres_changes"_s, accepted}});
    if (!channel.bindings.isEmpty()) {
        send(socket, topic, u"system"_s,
            {{u"status"_s, u"ok"_s}, {u"extension"_s, u"postgres_changes"_s},
                {u"message"_s, u"Subscribed to PostgreSQL"_s}, {u"channel"_s, topic.section(u':', 1)}},
            QJsonValue::Null, channel.joinRef);
    }
}

bool RealtimeHub::matches(const Binding &binding, const ChangeEvent &change) const
{
    if (binding.table != change.table || (binding.event != u"*"_s && binding.event != change.type))
        return false;
    if (binding.filterColumn.isEmpty())
        return true;
    const QJsonObject &row = change.type == u"DELETE"_s ? change.oldRow : change.newRow;
    const QJsonValue value = row.value(binding.filterColumn);
    if (value.isNull() || value.isUndefined())
        return false;
    const QString &op = binding.filterOp;
    if (op == u"in"_s)
        return binding.filterValues.contains(textOf(value));
    const int c = compareValues(value, binding.filterValues.first());
    return (op == u"eq"_s && c == 0) || (op == u"neq"_s && c != 0) || (op == u"lt"_s && c < 0)
        || (op == u"lte"_s && c <= 0) || (op == u"gt"_s && c > 0) || (op == u"gte"_s && c >= 0);
}

std::optional<ChangeEvent> RealtimeHub::visibleChange(
    const TableSchema &table, const ChangeEvent &change, const QString &userId) const
{
    const bool deleted = change.type == u"DELETE"_s;
    if (!RowAccessPolicy::canRead(m_db, table, deleted ? change.oldRow : change.newRow, userId))
        return std::nullopt;
    if (change.type != u"UPDATE"_s || RowAccessPolicy::canRead(m_db, table, change.oldRow, userId))
        return change;
    // The row just came into view: to this user it is new, and its old values are not theirs to see.
    return ChangeEvent {change.table, u"INSERT"_s, change.newRow, {}, change.commitTimestamp};
}

void RealtimeHub::publish(const ChangeList &changes)
{
    if (changes.isEmpty())
        return;
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &RealtimeHub::deliverPending);
    m_pending += changes;
}

void RealtimeHub::deliverPending()
{
    const ChangeList changes = std::exchange(m_pending, {});
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Worked out once per session and per user, however many channels they hold.
    QHash<QString, bool> sessionLive;
    QHash<QString, QList<std::optional<ChangeEvent>>> visibleTo;
    // Per table, and only for a change someone receives: a bulk write commits thousands at once.
    QHash<QString, QJsonArray> columnsOf;
    const auto columns = [&](const QString &tableName) {
        auto found = columnsOf.find(tableName);
        if (found == columnsOf.end()) {
            QJsonArray described;
            if (const TableSchema *table = m_schema.table(tableName)) {
                for (const ColumnInfo &c : table->columns)
                    described.append(QJsonObject {{u"name"_s, c.name}, {u"type"_s, c.type}});
            }
            found = columnsOf.insert(tableName, described);
        }
        return *found;
    };
    for (auto client = m_clients.begin(); client != m_clients.end(); ++client) {
        for (const Channel &channel : std::as_const(client->channels)) {
            // An expired or signed-out token receives nothing.
            if (channel.bindings.isEmpty() || channel.userId.isEmpty() || channel.expiresAt <= now)
                continue;
            auto live = sessionLive.find(channel.sessionId);
            if (live == sessionLive.end())
                live = sessionLive.insert(channel.sessionId, m_auth.store().sessionExists(channel.sessionId));
            if (!*live)
                continue;
            auto visible = visibleTo.find(channel.userId);
            if (visible == visibleTo.end()) {
                QList<std::optional<ChangeEvent>> shown;
                for (const ChangeEvent &committed : changes) {
                    const TableSchema *table = m_schema.table(committed.table);
                    shown.append(table ? visibleChange(*table, committed, channel.userId) : std::nullopt);
                }
                visible = visibleTo.insert(channel.userId, shown);
            }
            for (qsizetype i = 0; i < changes.size(); ++i) {
                const std::optional<ChangeEvent> &change = visible->at(i);
                if (!change)
                    continue;
                QJsonArray ids;
                for (const Binding &binding : channel.bindings) {
                    if (matches(binding, *change))
                        ids.append(binding.id);
                }
                if (ids.isEmpty())
                    continue;
                QJsonObject data {{u"schema"_s, u"public"_s}, {u"table"_s, change->table},
                    {u"commit_timestamp"_s, change->commitTimestamp}, {u"type"_s, change->type},
                    {u"columns"_s, columns(change->table)}, {u"errors"_s, QJsonValue::Null}};
                if (change->type != u"DELETE"_s)
                    data.insert(u"record"_s, change->newRow);
                if (change->type != u"INSERT"_s)
                    data.insert(u"old_record"_s, change->oldRow);
                send(client.key(), channel.topic, u"postgres_changes"_s, {{u"data"_s, data}, {u"ids"_s, ids}},
                    QJsonValue::Null);
            }
        }
    }
}

} // namespace localbackend
