#include "timer/RemoteEntryMerge.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerFetch.h"
#include "timer/TimerLogging.h"

using namespace Qt::StringLiterals;

namespace {

BillingStatus billingStatusOf(const RemoteTimeEntryRow &row)
{
    if (!row.isBillable)
        return BillingStatus::NonBillable;
    if (row.billingStatus) {
        if (const std::optional<BillingStatus> status = billingStatusFromRaw(*row.billingStatus))
            return *status;
    }
    return BillingStatus::Unbilled;
}

std::optional<QUuid> workspaceOf(const RemoteTimeEntryRow &row, const TaskItem *task)
{
    if (row.workspaceId)
        return row.workspaceId;
    if (task && task->project())
        return task->project()->workspaceId();
    return std::nullopt;
}

void writeCategory(TimeEntry &entry, const RemoteTimeEntryRow &row)
{
    entry.setCategoryId(row.categoryId);
    entry.setCategoryName(row.categoryName);
    entry.setCategoryColorHex(row.categoryColorHex);
    entry.setCategorySystemKeyRaw(row.categorySystemKey);
    entry.setCategoryConfidence(row.categoryConfidence);
    entry.setCategorySource(row.categorySource);
}

} // namespace

TaskItem *RemoteEntryMerge::findTaskBySupabaseId(const std::optional<QUuid> &supabaseId) const
{
    if (!supabaseId)
        return nullptr;
    const QUuid id = *supabaseId;
    const std::vector<TaskItem *> tasks = m_context.fetch<TaskItem>(
        matching<TaskItem>([&id](const TaskItem &task) { return task.supabaseId() == id; }));
    return tasks.empty() ? nullptr : tasks.front();
}

TimeEntry *RemoteEntryMerge::upsertLocalEntry(const RemoteTimeEntryRow &row)
{
    if (row.endedAt && *row.endedAt < row.startedAt) {
        qCCritical(lcTimerEngine).noquote()
            << u"upsertLocalEntry: refused negative-duration endedAt=%1 < startedAt=%2 for entry %3, skipping row"_s
                   .arg(row.endedAt->toString(Qt::ISODateWithMs), row.startedAt.toString(Qt::ISODateWithMs),
                       TimerLogText::id(row.id));
        return nullptr;
    }

    TaskItem *task = findTaskBySupabaseId(row.taskId);
    const BillingStatus billing = billingStatusOf(row);
    if (task) {
        qCInfo(lcTimerEngine).noquote() << u"[upsertLocalEntry] 🔗 Task found: %1 (supabaseId: %2)"_s.arg(
            task->name(), task->supabaseId() ? TimerLogText::shortId(*task->supabaseId()) : u"nil"_s);
        if (row.startedAt > task->lastUsedAt())
            task->setLastUsedAt(row.startedAt);
    } else if (row.taskId) {
        qCCritical(lcTimerEngine).noquote()
            << u"[upsertLocalEntry] ⚠️ NO TASK FOUND for taskId=%1 - entry will be unlinked (taskSupabaseId stored for later relink)"_s
                   .arg(TimerLogText::shortId(*row.taskId));
    }

    const QUuid id = row.id;
    const std::vector<TimeEntry *> found = m_context.fetch<TimeEntry>(
        matching<TimeEntry>([&id](const TimeEntry &entry) { return entry.id() == id; }));
    if (!found.empty()) {
        TimeEntry *entry = found.front();
        if (entry->needsSync()) {
            // Whatever the server's clock says, an edit not yet uploaded is the newer truth: the
            // upload sends it, and its echo comes back here with needsSync cleared.
            qCInfo(lcTimerEngine).noquote()
                << u"[upsertLocalEntry] ⏸️ Preserving local pending edits for entry %1 (remote updatedAt=%2, local updatedAt=%3)"_s
                       .arg(TimerLogText::shortId(entry->id()), row.updatedAt.toString(Qt::ISODateWithMs),
                           entry->updatedAt().toString(Qt::ISODateWithMs));
            return entry;
        }
        const bool hadTask = entry->task() != nullptr;
        entry->setStartedAt(row.startedAt);
        entry->setEndedAt(row.endedAt);
        entry->setNote(row.note.value_or(QString()));
        entry->setBillable(row.isBillable);
        entry->setBillingStatus(billing);
        entry->setHourlyRate(row.hourlyRate);
        entry->setDurationSeconds(row.durationSeconds);
        entry->setRoundingMinutes(row.roundingMinutes);
        writeCategory(*entry, row);
        entry->setUpdatedAt(row.updatedAt);
        entry->setNeedsSync(false);
        entry->setLastSyncedAt(row.updatedAt);
        entry->setLastSyncError(std::nullopt);
        entry->setSyncAttempts(0);
        entry->setCreatedAt(row.createdAt);
        entry->setUserId(row.userId);
        entry->setWorkspaceId(workspaceOf(row, task));
        entry->setTaskSupabaseId(row.taskId);
        if (task) {
            entry->setTask(task);
            if (!hadTask)
                qCInfo(lcTimerEngine).noquote()
                    << u"[upsertLocalEntry] ✅ LINKED task to existing entry: %1"_s.arg(task->name());
        }
        return entry;
    }

    TimeEntry::Values values;
    values.id = row.id;
    values.startedAt = row.startedAt;
    values.endedAt = row.endedAt;
    values.note = row.note.value_or(QString());
    values.isBillable = row.isBillable;
    values.billingStatusRaw = rawValue(billing);
    values.hourlyRate = row.hourlyRate;
    values.createdAt = row.createdAt;
    values.updatedAt = row.updatedAt;
    values.durationSeconds = row.durationSeconds;
    values.roundingMinutes = row.roundingMinutes;
    values.categoryId = row.categoryId;
    values.categoryName = row.categoryName;
    values.categoryColorHex = row.categoryColorHex;
    values.categorySystemKeyRaw = row.categorySystemKey;
    values.categoryConfidence = row.categoryConfidence;
    values.categorySource = row.categorySource;
    values.task = task;
    values.taskSupabaseId = row.taskId;
    values.userId = row.userId;
    values.workspaceId = workspaceOf(row, task);
    TimeEntry *entry = m_context.insert(TimeEntry::make(values));
    entry->setLastSyncedAt(row.updatedAt);
    return entry;
}
