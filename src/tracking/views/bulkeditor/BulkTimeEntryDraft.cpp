#include "tracking/views/bulkeditor/BulkTimeEntryDraft.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"

BulkTimeEntryDraft BulkTimeEntryDraft::fromEntry(const TimeEntry &entry, const QDateTime &now)
{
    BulkTimeEntryDraft draft;
    draft.entryId = entry.id();
    if (const TaskItem *task = entry.task())
        draft.taskId = task->id();
    draft.start = entry.startedAt();
    draft.isRunning = entry.isRunning();
    draft.end = draft.isRunning ? now : entry.effectiveEndedAt(now).value_or(now);
    draft.note = entry.note();
    draft.billingStatus = entry.billingStatus();
    return draft;
}

BulkTimeEntryDraft BulkTimeEntryDraft::duplicated() const
{
    BulkTimeEntryDraft copy;
    copy.taskId = taskId;
    copy.start = start;
    copy.end = std::max(end, start.addSecs(60));
    copy.note = note;
    copy.billingStatus = billingStatus == BillingStatus::Invoiced || billingStatus == BillingStatus::Paid
        ? BillingStatus::Unbilled
        : billingStatus;
    return copy;
}

BulkTimeEntryRowSnapshot::BulkTimeEntryRowSnapshot(const BulkTimeEntryDraft &draft)
    : entryId(draft.entryId)
    , taskId(draft.taskId)
    , start(draft.start)
    , end(draft.isRunning ? draft.start : draft.end)
    , note(draft.note)
    , billingStatus(draft.billingStatus)
    , isDeleted(draft.isDeleted)
    , isRunning(draft.isRunning)
{
}
