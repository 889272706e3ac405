#include "platform/supabase/RealtimeChannel.h"
#include "platform/foundation/BackgroundTask.h"

#include "platform/supabase/RealtimeChangeStream.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseLogging.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "platform/supabase/NextEmission.h"

using namespace Qt::StringLiterals;

RealtimeChannel::RealtimeChannel(QString topic, RealtimeClient *client)
    : QObject(client)
    , m_topic(std::move(topic))
    , m_client(client)
{
}

std::shared_ptr<RealtimeChangeStream> RealtimeChannel::onPostgresChanges(const PostgresChangeFilter &filter)
{
    auto stream = std::make_shared<RealtimeChangeStream>();
    m_bindings.push_back(Binding {filter, stream, std::nullopt});
    return stream;
}

void RealtimeChannel::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void RealtimeChannel::sendJoin()
{
    if (!m_client)
        return;
    QJsonArray changes;
    for (const auto &binding : m_bindings)
        changes.append(binding.filter.toJson());
    const QJsonObject config {
        {u"broadcast"_s, QJsonObject {{u"ack"_s, false}, {u"self"_s, false}}},
        {u"presence"_s, QJsonObject {{u"key"_s, QString()}}},
        {u"postgres_changes"_s, changes},
        {u"private"_s, false},
    };
    m_client->push(QJsonObject {
        {u"topic"_s, m_topic},
        {u"event"_s, u"phx_join"_s},
        {u"payload"_s, QJsonObject {{u"config"_s, config}, {u"access_token"_s, m_client->accessToken()}}},
        {u"ref"_s, m_joinRef},
        {u"join_ref"_s, m_joinRef},
    });
}

QCoro::Task<RealtimeChannel::JoinOutcome> RealtimeChannel::joinOnce()
{
    QPointer<RealtimeChannel> self = this;
    if (!m_client)
        co_return JoinOutcome::TimedOut;
    m_joinRef = m_client->makeRef();
    m_joinReplied = false;
    m_joinError.reset();
    setState(State::Joining);
    m_client->ensureConnected();
    if (m_client->isConnected())
        sendJoin(); // otherwise socketOpened() sends it
    QDeadlineTimer deadline(m_client->options().timeout);
    while (!m_joinReplied && !deadline.hasExpired()) {
        co_await NextEmission(
            this, &RealtimeChannel::joinSettled, std::chrono::milliseconds(deadline.remainingTime()));
        if (!self)
            co_return JoinOutcome::TimedOut;
    }
    if (!m_joinReplied)
        co_return JoinOutcome::TimedOut;
    co_return m_joinError ? JoinOutcome::Refused : JoinOutcome::Joined;
}

QCoro::Task<> RealtimeChannel::subscribe()
{
    if (m_state == State::Joined)
        co_return;
    QPointer<RealtimeChannel> self = this;
    const int attempts = m_client ? std::max(1, m_client->options().maxRetryAttempts) : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const JoinOutcome outcome = co_await joinOnce();
        if (!self)
            throw SupabaseError(SupabaseError::Kind::Realtime, u"The channel was removed while joining"_s);
        if (m_state == State::Leaving || m_state == State::Closed)
            throw SupabaseError(SupabaseError::Kind::Realtime, u"The channel was left while joining"_s);
        if (outcome == JoinOutcome::Joined) {
            m_wasJoined = true;
            co_return;
        }
        if (outcome == JoinOutcome::Refused) {
            setState(State::Errored);
            throw SupabaseError(SupabaseError::Kind::Realtime,
                u"Realtime subscription refused: "_s + m_joinError.value_or(QString()));
        }
        qCInfo(lcRealtime) << "join of" << m_topic << "timed out, attempt" << attempt << "of" << attempts;
    }
    setState(State::Errored);
    throw SupabaseError(SupabaseError::Kind::Realtime, u"Realtime subscription timed out"_s);
}

QCoro::Task<> RealtimeChannel::rejoin()
{
    if (m_rejoining || !m_client)
        co_return;
    m_rejoining = true;
    QPointer<RealtimeChannel> self = this;
    const int attempts = std::max(1, m_client->options().maxRetryAttempts);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        const JoinOutcome outcome = co_await joinOnce();
        if (!self)
            co_return;
        if (m_state == State::Leaving || m_state == State::Closed)
            break;
        if (outcome == JoinOutcome::Joined) {
            qCInfo(lcRealtime) << "rejoined" << m_topic;
            Q_EMIT rejoined();
            break;
        }
        if (outcome == JoinOutcome::Refused) {
            qCWarning(lcRealtime) << "rejoin of" << m_topic << "refused:" << m_joinError.value_or(QString());
            setState(State::Errored);
            break;
        }
        if (!m_client || !m_client->isConnected())
            break; // the next socketOpened() starts over
    }
    m_rejoining = false;
}

QCoro::Task<> RealtimeChannel::unsubscribe()
{
    if (m_state == State::Closed) {
        finishStreams();
        co_return;
    }
    QPointer<RealtimeChannel> self = this;
    const bool wasActive = m_state == State::Joined || m_state == State::Joining;
    setState(State::Leaving);
    m_leaveRef = m_client ? m_client->makeRef() : QString();
    if (wasActive && m_client
        && m_client->push(QJsonObject {{u"topic"_s, m_topic}, {u"event"_s, u"phx_leave"_s},
            {u"payload"_s, QJsonObject()}, {u"ref"_s, m_leaveRef}, {u"join_ref"_s, m_joinRef}})) {
        co_await NextEmission(this, &RealtimeChannel::leaveSettled, m_client->options().timeout);
    }
    if (!self)
        co_return;
    setState(State::Closed);
    finishStreams();
}

void RealtimeChannel::close()
{
    setState(State::Closed);
    finishStreams();
}

void RealtimeChannel::finishStreams()
{
    for (auto &binding : m_bindings)
        binding.stream->finish();
}

void RealtimeChannel::socketOpened()
{
    if (m_state == State::Joining)
        sendJoin();
    else if (m_state == State::Errored && m_wasJoined)
        BackgroundTask::detach(rejoin());
}

void RealtimeChannel::socketClosed()
{
    if (m_state == State::Joined)
        setState(State::Errored);
}

void RealtimeChannel::sendAccessToken(const QString &token)
{
    if (m_state != State::Joined || !m_client)
        return;
    m_client->push(QJsonObject {{u"topic"_s, m_topic}, {u"event"_s, u"access_token"_s},
        {u"payload"_s, QJsonObject {{u"access_token"_s, token}}}, {u"ref"_s, m_client->makeRef()},
        {u"join_ref"_s, m_joinRef}});
}

void RealtimeChannel::handleMessage(const QJsonObject &message)
{
    const QString event = message.value("event"_L1).toString();
    const QJsonObject payload = message.value("payload"_L1).toObject();
    const QString ref = message.value("ref"_L1).toString();

    if (event == "phx_reply"_L1) {
        if (ref == m_leaveRef && !m_leaveRef.isEmpty()) {
            Q_EMIT leaveSettled();
            return;
        }
        if (ref != m_joinRef || m_state != State::Joining)
            return;
        const QJsonObject response = payload.value("response"_L1).toObject();
        if (payload.value("status"_L1).toString() == "ok"_L1) {
            const QJsonArray confirmed = response.value("postgres_changes"_L1).toArray();
            for (qsizetype i = 0; i < confirmed.size() && i < qsizetype(m_bindings.size()); ++i) {
                const QJsonValue id = confirmed.at(i).toObject().value("id"_L1);
                m_bindings[i].serverId
                    = id.isUndefined() ? std::nullopt : std::optional<qint64>(id.toInteger());
            }
            setState(State::Joined);
        } else {
            QString reason = response.value("reason"_L1).toString();
            if (reason.isEmpty())
                reason = QString::fromUtf8(QJsonDocument(response).toJson(QJsonDocument::Compact));
            m_joinError = reason;
        }
        m_joinReplied = true;
        Q_EMIT joinSettled();
        return;
    }
    if (event == "postgres_changes"_L1) {
        deliver(payload);
        return;
    }
    // A close or error of an earlier join of this topic (a channel it replaces, left on the same
    // socket) is not this join's. The server names the join in `ref` (protocol 1 has no join_ref).
    const QString closedJoin = message.value("join_ref"_L1).toString(ref);
    if ((event == "phx_close"_L1 || event == "phx_error"_L1) && !closedJoin.isEmpty()
        && closedJoin != m_joinRef)
        return;
    if (event == "phx_close"_L1) {
        if (m_state == State::Leaving) {
            Q_EMIT leaveSettled();
            return;
        }
        qCInfo(lcRealtime) << "server closed" << m_topic;
        close();
        return;
    }
    if (event == "phx_error"_L1) {
        if (m_state == State::Joined) {
            setState(State::Errored);
            QTimer::singleShot(
                m_client ? m_client->options().reconnectDelay : std::chrono::milliseconds(7000), this,
                [this] {
                    if (m_state == State::Errored && m_client && m_client->isConnected())
                        BackgroundTask::detach(rejoin());
                });
        }
        return;
    }
    if (event == "system"_L1 && payload.value("status"_L1).toString() == "error"_L1)
        qCWarning(lcRealtime) << "channel" << m_topic
                              << "reported:" << payload.value("message"_L1).toString();
}

void RealtimeChannel::deliver(const QJsonObject &payload)
{
    const QJsonObject data = payload.value("data"_L1).toObject();
    const std::optional<PostgresChange> change = PostgresChange::fromJson(data);
    if (!change)
        return;
    const QJsonArray ids = payload.value("ids"_L1).toArray();
    const QString type = data.value("type"_L1).toString(data.value("eventType"_L1).toString());
    for (auto &binding : m_bindings) {
        bool matches = false;
        if (binding.serverId && !ids.isEmpty()) {
            for (const QJsonValue &id : ids)
                matches = matches || id.toInteger() == *binding.serverId;
        } else {
            matches = binding.filter.matches(type, change->schema, change->table);
        }
        if (matches)
            binding.stream->push(*change);
    }
}
