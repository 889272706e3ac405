// An editor's changes to the entries it shows: only the fields the person changed are written, so
// the rest keeps what the store holds now, a stop made elsewhere included.
#include "timer/TimeEntryWriter.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "timer/RunningTimer.h"
#include "timer/TimerCore.h"
#include "timer/TimerLogging.h"
#include "timer/TimerRounding.h"
#include "timer/TimerSettings.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

EntrySpan TimeEntryWriter::spanAfter(const TimeEntry &entry, const EntryEdit &edit)
{
    const QDateTime start = edit.startedAt.value_or(entry.startedAt());
    const std::optional<QDateTime> end = edit.endedAt ? edit.endedAt : entry.endedAt();
    return {start, end.value_or(start)};
}

void TimeEntryWriter::apply(TimeEntry &entry, const EntryEdit &edit, const QDateTime &now)
{
    if (edit.task) {
        entry.setTask(edit.task);
        entry.setHourlyRate(m_running.hourlyRateForNewEntry(*edit.task));
        entry.setTaskSupabaseId(edit.task->supabaseId());
    }
    if (edit.startedAt)
        entry.setStartedAt(*edit.startedAt);
    if (edit.note)
        entry.setNote(*edit.note);
    if (edit.billingStatus && *edit.billingStatus != BillingStatus::Invoiced
        && *edit.billingStatus != BillingStatus::Paid) {
        entry.setBillingStatus(*edit.billingStatus);
        entry.setBillable(*edit.billingStatus == BillingStatus::Unbilled);
    }
    if (!entry.isRunning()) {
        if (edit.startedAt || edit.endedAt) {
            const EntrySpan span = spanAfter(entry, edit);
            const qint64 step = std::max<qint64>(0, m_core.settings().timeRoundingMinutes());
            const int minutes = int(std::min<qint64>(step, std::numeric_limits<int>::max()));
            entry.setEndedAt(span.end);
            entry.setDurationSeconds(
                TimerRounding::finalizedDuration(double(span.start.msecsTo(span.end)) / 1000.0, minutes));
            entry.setRoundingMinutes(minutes);
        }
        if (!entry.workspaceId()) {
            std::optional<QUuid> workspaceId = m_core.currentWorkspaceId();
            TaskItem *task = entry.task();
            if (!workspaceId && task && task->project())
                workspaceId = task->project()->workspaceId();
            entry.setWorkspaceId(workspaceId);
        }
    }
    entry.setUpdatedAt(now);
    entry.setNeedsSync(true);
}

std::optional<std::vector<QUuid>> TimeEntryWriter::save(const std::vector<EntryWrite> &writes)
{
    std::vector<QUuid> ids;
    if (writes.empty())
        return ids;
    const QDateTime now = m_core.now();
    std::vector<ModelObject *> written;
    for (const EntryWrite &write : writes) {
        TimeEntry *entry = write.entry;
        if (entry)
            apply(*entry, write.edit, now);
        else
            entry = create(write.request);
        written.push_back(entry);
        ids.push_back(entry->id());
    }
    try {
        m_core.modelContext().save(u"edit time entries"_s);
    } catch (const StoreError &error) {
        // Only this batch goes: the timer's unsaved changes stay for its next save.
        m_core.modelContext().rollback(written);
        qCWarning(lcTimerEngine).noquote() << u"Edit rolled back: %1"_s.arg(error.message());
        return std::nullopt;
    }
    return ids;
}
