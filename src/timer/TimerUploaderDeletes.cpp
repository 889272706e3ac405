// A person's delete of a time entry: gone here at once, on the server as soon as it can be reached.
#include "timer/TimerUploader.h"

#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "timer/RunningTimer.h"
#include "timer/TimerEngine.h"
#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

BackgroundTask *TimerUploader::deleteEntry(TimeEntry &entry)
{
    const QUuid entryId = entry.id();
    const QDateTime startedAt = entry.startedAt();
    if (m_engine.currentEntry() == &entry)
        m_engine.runningTimer().dropCurrentEntry();
    removeWithTombstone(entry);
    forgetPendingEntries();
    m_engine.save(u"delete time entry"_s);
    m_engine.postTimeEntriesChanged(startedAt);
    m_engine.reconcileLiveActivity();
    qCInfo(lcTimerEngine).noquote() << u"Deleted entry entryId=%1"_s.arg(TimerLogText::id(entryId));
    return BackgroundTask::start(
        this, [entryId](QPointer<TimerUploader> self, CancellationToken token) -> QCoro::Task<> {
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!self)
                co_return;
            // Offline or refused: the tombstone stays and the next upload pass tries again.
            const std::optional<QString> failure = co_await self->deleteRemotely(entryId);
            if (!self)
                co_return;
            self->m_engine.save(u"save remote delete result"_s);
            if (failure)
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote delete failed for entryId=%1: %2"_s.arg(TimerLogText::id(entryId), *failure);
        });
}
