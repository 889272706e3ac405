#include "sync/timeentries/TimeEntrySyncService.h"

#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/reachability/NetworkReachability.h"
#include "platform/supabase/RealtimeChannel.h"
#include "platform/supabase/RealtimeClient.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/ServerClockOffset.h"
#include "sync/timeentries/TimeEntrySyncLogging.h"

void TimeEntrySyncService::setClock(const Clock *clock)
{
    m_clock = clock;
    // The backend's answers are measured from here on, not from the first read of the offset: a
    // mark taken from their Date must not fall back to an estimate because nothing asked before.
    if (m_client)
        ServerClockOffset::of(*m_client, m_clock);
}

TimeEntrySyncService::TimeEntrySyncService(
    SupabaseClient *client, NetworkReachability *reachability, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_reachability(reachability)
{
    if (m_reachability) {
        connect(m_reachability, &NetworkReachability::pathReported, this,
            &TimeEntrySyncService::handlePathUpdate);
        m_reachability->start();
    }
}

TimeEntrySyncService::~TimeEntrySyncService()
{
    // No report may arrive while the rest is torn down.
    if (m_reachability) {
        disconnect(m_reachability, nullptr, this, nullptr);
        m_reachability->stop();
    }
    if (m_realtimeTask)
        m_realtimeTask->cancel();
    if (m_client && m_realtimeChannel) {
        BackgroundTask::start(m_client.data(),
            [channel = m_realtimeChannel](
                QPointer<SupabaseClient> client, CancellationToken) -> QCoro::Task<> {
                if (client && channel)
                    co_await client->realtime().removeChannel(channel);
            });
    }
}

UnansweredUpload TimeEntrySyncService::unansweredUpload(const TimeEntry &entry) const
{
    // The lost one is kept on the entry, so a relaunch still knows its row for this device's own.
    return {m_uploadsInFlight.value(entry.id()), entry.lostUpload()};
}

void TimeEntrySyncService::setOnReachabilityRestored(ReachabilityHandler handler)
{
    m_onReachabilityRestored = std::move(handler);
    Q_EMIT onReachabilityRestoredChanged();
}

void TimeEntrySyncService::setLastErrorFor(const SessionScope &scope, TimeEntrySyncError error)
{
    if (!scope.isCurrent()) {
        veltoLog(lcTimeEntrySync, "TimeEntrySync") << "Dropping a failure of a signed-in scope that ended";
        return;
    }
    setLastError(std::move(error));
}

void TimeEntrySyncService::setLastError(std::optional<TimeEntrySyncError> error)
{
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void TimeEntrySyncService::setLastPushedAt(const std::optional<QDateTime> &at)
{
    if (m_lastPushedAt == at)
        return;
    m_lastPushedAt = at;
    Q_EMIT lastPushedAtChanged();
}

void TimeEntrySyncService::setRealtimeSubscribed(bool subscribed)
{
    if (m_isRealtimeSubscribed == subscribed)
        return;
    m_isRealtimeSubscribed = subscribed;
    Q_EMIT isRealtimeSubscribedChanged();
}

void TimeEntrySyncService::setOnline(bool online)
{
    if (m_isOnline == online)
        return;
    m_isOnline = online;
    Q_EMIT isOnlineChanged();
}

void TimeEntrySyncService::setRealtimeTask(BackgroundTask *task)
{
    if (m_realtimeTask == task)
        return;
    m_realtimeTask = task;
    Q_EMIT realtimeTaskChanged();
}

void TimeEntrySyncService::setRealtimeChannel(RealtimeChannel *channel)
{
    m_realtimeChannel = channel;
    Q_EMIT realtimeChannelChanged();
}

void TimeEntrySyncService::setRealtimeScope(
    const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    if (m_realtimeUserId != userId) {
        m_realtimeUserId = userId;
        Q_EMIT realtimeUserIdChanged();
    }
    if (m_realtimeWorkspaceId != workspaceId) {
        m_realtimeWorkspaceId = workspaceId;
        Q_EMIT realtimeWorkspaceIdChanged();
    }
}

void TimeEntrySyncService::handlePathUpdate(bool online)
{
    // Applied after the report's handler has returned, one task per report.
    QMetaObject::invokeMethod(
        this, [this, online] { BackgroundTask::detach(applyPathUpdate(online)); }, Qt::QueuedConnection);
}

QCoro::Task<> TimeEntrySyncService::applyPathUpdate(bool online)
{
    const bool wasOnline = m_isOnline;
    setOnline(online);
    if (!online || wasOnline)
        co_return;
    veltoLog(lcTimeEntrySync, "TimeEntrySyncService") << "🌐 Network restored — flushing queued mutations";
    resubscribeIfDown();
    if (!m_onReachabilityRestored)
        co_return;
    // A copy: the handler may be replaced while it runs.
    const ReachabilityHandler handler = m_onReachabilityRestored;
    QPointer<TimeEntrySyncService> self = this;
    try {
        co_await handler();
    } catch (const std::exception &error) {
        if (self)
            veltoWarning(lcTimeEntrySync, "TimeEntrySyncService")
                << "reachability handler failed: " << QString::fromUtf8(error.what());
    }
}
