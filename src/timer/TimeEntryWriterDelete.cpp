// A person's delete of a time entry: gone here at once, on the server as soon as it can be reached.
#include "timer/TimeEntryWriter.h"

#include "models/TaskItem.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Waits.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "timer/RunningTimer.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerUploader.h"

using namespace Qt::StringLiterals;

EntryDeletion TimeEntryWriter::remove(const QUuid &entryId)
{
    ModelContext &context = m_core.modelContext();
    TimeEntry *entry = context.find<TimeEntry>(entryId);
    if (!entry)
        return {EntryDeletion::Outcome::NotFound, nullptr};
    const bool wasRunning = entry == m_running.currentEntry();
    const QDateTime startedAt = entry->startedAt();
    try {
        // What others left unsaved goes first, so a failure below rolls back this delete only and
        // never someone else's change, a stop included.
        if (context.hasChanges())
            context.save(u"before delete time entry"_s);
    } catch (const StoreError &error) {
        qCWarning(lcTimerEngine).noquote()
            << u"Delete refused, store not writable: %1"_s.arg(error.message());
        return {EntryDeletion::Outcome::Failed, nullptr};
    }
    m_uploader.removeWithTombstone(*entry);
    try {
        context.save(u"delete time entry"_s);
    } catch (const StoreError &error) {
        // The entry, and the timer still running it, stay as they were.
        context.rollback();
        qCWarning(lcTimerEngine).noquote() << u"Delete rolled back: %1"_s.arg(error.message());
        return {EntryDeletion::Outcome::Failed, nullptr};
    }
    if (wasRunning)
        m_running.dropCurrentEntry();
    // Through the save queue with nothing left to write: its followers hear of the save.
    m_core.save(u"delete time entry"_s);
    m_core.postTimeEntriesChanged(startedAt);
    m_core.reconcileLiveActivity();
    qCInfo(lcTimerEngine).noquote() << u"Deleted entry entryId=%1"_s.arg(TimerLogText::id(entryId));
    if (!m_core.currentUserId())
        return {EntryDeletion::Outcome::Deleted, nullptr}; // the tombstone waits for the upload pass
    BackgroundTask *remote = BackgroundTask::start(&m_uploader,
        // The core lives as long as the uploader: the engine owns both.
        [entryId, core = &m_core](
            QPointer<TimerUploader> uploader, CancellationToken token) -> QCoro::Task<> {
            // One turn first, so the caller holds the task before it runs.
            co_await Waits::sleepFor(std::chrono::milliseconds(0), token);
            if (!uploader)
                co_return;
            // Offline or refused: the tombstone stays and the next upload pass tries again.
            const std::optional<QString> failure = co_await uploader->deleteRemotely(entryId);
            if (!uploader)
                co_return;
            core->save(u"save remote delete result"_s);
            if (failure)
                qCCritical(lcTimerEngine).noquote()
                    << u"Remote delete failed for entryId=%1: %2"_s.arg(TimerLogText::id(entryId), *failure);
        });
    return {EntryDeletion::Outcome::Deleted, remote};
}
