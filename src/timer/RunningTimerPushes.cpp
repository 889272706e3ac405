// The pushes that follow a start, a stop, a discarded short entry and a stale cap.
#include "timer/RunningTimer.h"

#include "models/TaskItem.h"
#include "platform/foundation/Waits.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerSettings.h"
#include "timer/TimerUploader.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {

/// The wait of a delayed first push: never negative, and finite.
std::chrono::milliseconds startSyncDelay(double seconds)
{
    if (!(seconds > 0))
        return std::chrono::milliseconds(0);
    constexpr double longest = 365.0 * 24 * 3600;
    return std::chrono::milliseconds(qint64(std::min(seconds, longest) * 1000.0));
}

} // namespace

bool RunningTimer::hasPendingStartSync(const QUuid &entryId) const
{
    const QPointer<BackgroundTask> task = m_pendingStartSyncTasks.value(entryId);
    return task && !task->isFinished();
}

void RunningTimer::scheduleRemoteStartSync(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    if (QPointer<BackgroundTask> old = m_pendingStartSyncTasks.take(entryId))
        old->cancel();
    const QPointer<TimeEntrySyncService> service = m_core.timeEntrySyncService();
    const ModelRef<TimeEntry> ref(&entry);
    const auto delay = startSyncDelay(m_core.settings().shortEntryDiscardThreshold());
    BackgroundTask *task = BackgroundTask::start(this,
        [entryId, service, ref, delay](
            QPointer<RunningTimer> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            const bool waited = co_await Waits::sleepFor(self->m_core.environment().clock, delay, token);
            if (!self)
                co_return;
            TimeEntry *entry = ref.get();
            if (waited && !token.isCancelled() && entry && self->currentEntry() == entry && entry->isRunning()
                && service) {
                const std::optional<QString> failure = co_await self->uploader().pushAndSave(ref);
                if (failure && self && !token.isCancelled())
                    qCCritical(lcTimerEngine).noquote()
                        << u"Remote start sync failed for entryId=%1: %2"_s.arg(
                               TimerLogText::id(entryId), *failure);
            }
            // A cancelled task's slot was taken (or replaced) by whoever cancelled it.
            if (self && !token.isCancelled())
                self->clearPendingStartSyncTask(entryId);
        });
    m_pendingStartSyncTasks.insert(entryId, task);
    Q_EMIT pendingStartSyncTasksChanged();
}

void RunningTimer::clearPendingStartSyncTask(const QUuid &entryId)
{
    if (m_pendingStartSyncTasks.remove(entryId) > 0)
        Q_EMIT pendingStartSyncTasksChanged();
}

BackgroundTask *RunningTimer::startRemotePush(TimeEntry &entry, const QString &what)
{
    const QUuid entryId = entry.id();
    const ModelRef<TimeEntry> ref(&entry);
    return BackgroundTask::start(
        this, [entryId, ref, what](QPointer<RunningTimer> self, CancellationToken token) -> QCoro::Task<> {
            // Begins after the stop and its caller's synchronous work, so it sees the saved store.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self || !ref.get())
                co_return;
            if (const std::optional<QString> failure = co_await self->uploader().pushAndSave(ref))
                qCCritical(lcTimerEngine).noquote() << u"Remote %1 sync failed for entryId=%2: %3"_s.arg(
                    what, TimerLogText::id(entryId), *failure);
        });
}

BackgroundTask *RunningTimer::startRemoteDiscardDelete(const QUuid &entryId)
{
    return BackgroundTask::start(
        this, [entryId](QPointer<RunningTimer> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self)
                co_return;
            // The tombstone keeps the entry from coming back until a delete reaches the server.
            const std::optional<QString> failure = co_await self->uploader().deleteRemotely(entryId);
            if (!self)
                co_return;
            self->m_core.save(u"save remote delete result"_s);
            if (failure)
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote delete failed for discarded entryId=%1: %2"_s.arg(
                           TimerLogText::id(entryId), *failure);
        });
}

BackgroundTask *RunningTimer::discardShortEntry(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    if (QPointer<BackgroundTask> pending = m_pendingStartSyncTasks.take(entryId)) {
        pending->cancel();
        Q_EMIT pendingStartSyncTasksChanged();
    }
    if (!m_core.timeEntrySyncService()) {
        m_core.modelContext().remove(&entry);
        return nullptr;
    }
    uploader().removeWithTombstone(entry);
    return startRemoteDiscardDelete(entryId);
}
