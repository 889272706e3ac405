// The realtime channel of the signed-in user's time entries.
#include "sync/timeentries/TimeEntrySyncService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/RealtimeChangeStream.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "sync/timeentries/TimeEntryDecodingError.h"
#include "sync/timeentries/TimeEntrySyncLogging.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

/// The event's kind, table, row id and times: never the row's note, rates or other content.
QString describeEvent(const PostgresChange &change)
{
    static const char *const kinds[] = {"INSERT", "UPDATE", "DELETE"};
    const QJsonObject &record
        = change.kind == PostgresChange::Kind::Delete ? change.oldRecord : change.record;
    QString text = QString::fromLatin1(kinds[int(change.kind)]) + u' ' + change.schema + u'.' + change.table;
    for (const QString &key : {u"id"_s, u"started_at"_s, u"ended_at"_s, u"updated_at"_s}) {
        if (record.contains(key))
            text
                += u' ' + key + u'=' + (record.value(key).isNull() ? u"nil"_s : record.value(key).toString());
    }
    return text;
}

} // namespace

QString TimeEntrySyncService::realtimeChannelName(
    const QUuid &userId, const std::optional<QUuid> &workspaceId)
{
    return u"time-entries:"_s + (workspaceId ? UuidText::upper(*workspaceId) : u"all"_s) + u':'
        + UuidText::upper(userId);
}

void TimeEntrySyncService::subscribeToRealtime(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId, ChangeHandler onChange)
{
    joinRealtime(userId, workspaceId, std::move(onChange), false);
}

void TimeEntrySyncService::joinRealtime(const std::optional<QUuid> &userId,
    const std::optional<QUuid> &workspaceId, ChangeHandler onChange, bool replacesChannel)
{
    if (!userId) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "⚠️ subscribeToRealtime: userId is nil, unsubscribing";
        unsubscribeFromRealtime();
        return;
    }
    if (m_realtimeUserId == userId && m_realtimeWorkspaceId == workspaceId && m_realtimeChannel
        && m_isRealtimeSubscribed) {
        // The running subscription keeps the handler it was started with.
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "ℹ️ subscribeToRealtime: already subscribed for userId=" << shortId(*userId)
            << " workspaceId=" << (workspaceId ? shortId(*workspaceId) : u"nil"_s) << ", skipping";
        return;
    }
    unsubscribeFromRealtime();
    if (!m_client)
        return;
    setRealtimeScope(userId, workspaceId);
    m_realtimeHandler = onChange;

    const QString name = realtimeChannelName(*userId, workspaceId);
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "🔌 Subscribing to realtime: channel=" << name;
    RealtimeChannel *channel = m_client->realtime().channel(name);
    PostgresChangeFilter filter;
    filter.event = PostgresChangeFilter::Event::All;
    filter.schema = u"public"_s;
    filter.table = u"time_entries"_s;
    // The user's rows of every workspace arrive, whatever the channel name says.
    filter = filter.where(u"user_id"_s, PostgresChangeFilter::Operator::Eq, UuidText::upper(*userId));
    std::shared_ptr<RealtimeChangeStream> stream = channel->onPostgresChanges(filter);
    setRealtimeChannel(channel);
    connect(channel, &RealtimeChannel::rejoined, this, [this, channel] {
        if (channel == m_realtimeChannel)
            Q_EMIT realtimeRejoined();
    });

    setRealtimeTask(BackgroundTask::start(this,
        [channel = QPointer<RealtimeChannel>(channel), stream, user = *userId, onChange = std::move(onChange),
            replacesChannel](QPointer<TimeEntrySyncService> self, CancellationToken token) -> QCoro::Task<> {
            return runRealtimeSubscription(self, channel, stream, user, onChange, replacesChannel, token);
        }));
}

QCoro::Task<> TimeEntrySyncService::runRealtimeSubscription(QPointer<TimeEntrySyncService> self,
    QPointer<RealtimeChannel> channel, std::shared_ptr<RealtimeChangeStream> stream, QUuid userId,
    ChangeHandler onChange, bool replacesChannel, CancellationToken token)
{
    std::optional<UnderlyingError> joinFailure;
    try {
        if (!channel)
            throw SupabaseError(SupabaseError::Kind::Realtime, u"The channel was removed before it joined"_s);
        co_await channel->subscribe();
    } catch (...) {
        joinFailure = UnderlyingError::from(std::current_exception());
    }
    if (joinFailure) {
        if (token.isCancelled())
            co_return;
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "❌ Realtime subscription FAILED: " << joinFailure->localizedDescription;
        if (self) {
            self->setRealtimeSubscribed(false);
            self->setLastError(TimeEntrySyncError::realtimeFailed(*joinFailure));
        }
        co_return;
    }
    veltoLog(lcTimeEntrySync, "TimeEntrySync")
        << "✅ Realtime subscription SUCCESS for userId=" << shortId(userId);
    // A subscription replaced during the join must not mark its successor as joined.
    if (token.isCancelled())
        co_return;
    if (self) {
        self->setRealtimeSubscribed(true);
        self->setLastError(std::nullopt);
        // The channel it replaces heard nothing since its socket dropped, and that one's own rejoin,
        // which would have said so, never comes: the changes of the gap are pulled as after a rejoin.
        if (replacesChannel)
            Q_EMIT self->realtimeRejoined();
    }

    while (true) {
        const std::optional<PostgresChange> event = co_await stream->next();
        if (!event)
            break;
        if (token.isCancelled())
            co_return;
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "⚡️ Realtime action received: " << describeEvent(*event);
        std::optional<RemoteTimeEntryChange> change;
        try {
            change = RemoteTimeEntryChange::decode(*event);
        } catch (const TimeEntryDecodingError &error) {
            veltoLog(lcTimeEntrySync, "TimeEntrySync") << "❌ Realtime decode error: " << error.message();
            if (self)
                self->setLastError(
                    TimeEntrySyncError::realtimeFailed({error.description(), error.message()}));
            continue;
        }
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "📨 Calling onChange with change: " << change->describe();
        try {
            co_await onChange(*change);
        } catch (const std::exception &error) {
            veltoWarning(lcTimeEntrySync, "TimeEntrySync")
                << "onChange failed for " << change->describe() << ": " << QString::fromUtf8(error.what());
        }
    }
    // The server closed the channel: without this the service would count itself subscribed
    // and skip the next subscribe for the same scope.
    if (!token.isCancelled() && self) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync")
            << "Realtime channel closed for userId=" << shortId(userId);
        self->setRealtimeSubscribed(false);
    }
}

void TimeEntrySyncService::unsubscribeFromRealtime()
{
    if (m_realtimeTask)
        m_realtimeTask->cancel();
    setRealtimeTask(nullptr);
    setRealtimeSubscribed(false);
    setRealtimeScope(std::nullopt, std::nullopt);
    m_realtimeHandler = {};
    if (m_realtimeChannel && m_client) {
        BackgroundTask::start(m_client.data(),
            [channel = m_realtimeChannel](
                QPointer<SupabaseClient> client, CancellationToken) -> QCoro::Task<> {
                if (client && channel)
                    co_await client->realtime().removeChannel(channel);
            });
    }
    if (m_realtimeChannel)
        setRealtimeChannel(nullptr);
}

void TimeEntrySyncService::resubscribeIfDown()
{
    if (!m_realtimeUserId || !m_realtimeHandler)
        return;
    if (!m_isRealtimeSubscribed || !m_realtimeChannel) {
        // The join failed or the server closed the channel: nothing else will join again.
        resubscribeRealtime();
        return;
    }
    if (m_realtimeChannel->state() == RealtimeChannel::State::Joined || !m_client)
        return;
    // A channel dropped with its socket is rejoined by the client once the socket is back;
    // it is replaced only when that has not happened within the client's own retries.
    const RealtimeOptions &options = m_client->realtime().options();
    const auto window = options.reconnectDelay + options.timeout * std::max(1, options.maxRetryAttempts);
    QTimer::singleShot(window, this, [this, channel = m_realtimeChannel] {
        if (m_isOnline && channel && channel == m_realtimeChannel
            && channel->state() != RealtimeChannel::State::Joined)
            resubscribeRealtime();
    });
}

void TimeEntrySyncService::resubscribeRealtime()
{
    veltoLog(lcTimeEntrySync, "TimeEntrySync") << "Resubscribing to realtime after the network came back";
    const std::optional<QUuid> userId = m_realtimeUserId;
    const std::optional<QUuid> workspaceId = m_realtimeWorkspaceId;
    ChangeHandler handler = m_realtimeHandler;
    unsubscribeFromRealtime();
    joinRealtime(userId, workspaceId, std::move(handler), true);
}
