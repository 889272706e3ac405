#include "ui/tracking/ledger/LedgerEntryDeletion.h"

#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "timer/TimerEngine.h"
#include "timer/TimerUploader.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_DECLARE_LOGGING_CATEGORY(lcLedgerCalendar)

LedgerEntryDeletion::LedgerEntryDeletion(TimerEngine &engine, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
{
}

LedgerEntryDeletion::Outcome LedgerEntryDeletion::deleteEntry(const QUuid &entryId)
{
    ModelContext &context = m_engine.modelContext();
    TimeEntry *entry = context.find<TimeEntry>(entryId);
    if (!entry)
        return Outcome::NotFound;
    if (entry == m_engine.currentEntry()) {
        // The timer's own entry: its engine stops it as it deletes it.
        m_engine.deleteEntry(*entry);
        return Outcome::Deleted;
    }
    const QDateTime startedAt = entry->startedAt();
    try {
        // Write what others left unsaved first, so a failure below rolls back this delete only and
        // never someone else's change, a stop included.
        if (context.hasChanges())
            context.save(u"before delete time entry"_s);
    } catch (const StoreError &error) {
        qCWarning(lcLedgerCalendar) << "delete refused, store not writable:" << error.what();
        return Outcome::Failed;
    }
    m_engine.uploader().removeWithTombstone(*entry);
    try {
        context.save(u"delete time entry"_s);
    } catch (const StoreError &error) {
        context.rollback();
        qCWarning(lcLedgerCalendar) << "delete rolled back:" << error.what();
        return Outcome::Failed;
    }
    m_engine.uploader().forgetPendingEntries();
    m_engine.postTimeEntriesChanged(startedAt);
    if (!m_engine.currentUserId())
        return Outcome::Deleted; // the tombstone waits for the upload pass after sign-in
    BackgroundTask::start(
        this, [entryId](QPointer<LedgerEntryDeletion> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            // Offline or refused: the tombstone stays and the upload pass tries again.
            const std::optional<QString> failure = co_await self->m_engine.uploader().deleteRemotely(entryId);
            if (!self || token.isCancelled())
                co_return;
            self->m_engine.save(u"save remote delete result"_s);
            if (failure)
                qCWarning(lcLedgerCalendar).noquote()
                    << u"remote delete left for the upload pass: %1"_s.arg(*failure);
        });
    return Outcome::Deleted;
}
