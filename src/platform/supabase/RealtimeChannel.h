#pragma once

#include "platform/supabase/RealtimeTypes.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

class RealtimeChangeStream;
class RealtimeClient;

/// One Phoenix channel with its row-change listeners.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Errored, Leaving };

    RealtimeChannel(QString topic, RealtimeClient *client);

    QString topic() const { return m_topic; }
    State state() const { return m_state; }

    /// Registers a listener before subscribe(); its stream ends when the channel is left.
    std::shared_ptr<RealtimeChangeStream> onPostgresChanges(const PostgresChangeFilter &filter);

    /// Joins and waits for the server's confirmation. Throws SupabaseError (Realtime) when the
    /// server refuses, or when every attempt timed out.
    QCoro::Task<> subscribe();
    /// Leaves the channel; its streams end.
    QCoro::Task<> unsubscribe();

    // Used by the client.
    void handleMessage(const QJsonObject &message);
    void socketOpened();
    void socketClosed();
    void sendAccessToken(const QString &token);
    void close();

Q_SIGNALS:
    void joinSettled();
    void leaveSettled();
    void stateChanged(RealtimeChannel::State state);
    /// Joined again after the socket was reopened; changes in between were not delivered.
    void rejoined();

private:
    enum class JoinOutcome { Joined, Refused, TimedOut };
    struct Binding {
        PostgresChangeFilter filter;
        std::shared_ptr<RealtimeChangeStream> stream;
        std::optional<qint64> serverId;
    };

    QCoro::Task<JoinOutcome> joinOnce();
    QCoro::Task<> rejoin();
    void sendJoin();
    void setState(State state);
    void finishStreams();
    void deliver(const QJsonObject &payload);

    QString m_topic;
    QPointer<RealtimeClient> m_client;
    State m_state = State::Closed;
    std::vector<Binding> m_bindings;
    QString m_joinRef;
    QString m_leaveRef;
    std::optional<QString> m_joinError;
    bool m_joinReplied = false;
    bool m_wasJoined = false;
    bool m_rejoining = false;
};
