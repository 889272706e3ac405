// Checking and saving the day: only rows that differ from their baseline are checked and handed to
// the entry writer, with only the fields the person changed; everything the save needs is looked up
// before its first change, so a save that stops has changed nothing.
#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"

#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "timer/TimeEntryWriter.h"
#include "timer/TimerEngine.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString taskUnavailableMessage = u"Its task is no longer available. Choose another task."_s;

} // namespace

EntryEdit BulkTimeEntryEditorModel::editOf(const BulkTimeEntryDraft &draft, TaskItem &task) const
{
    const BulkTimeEntryRowSnapshot baseline
        = m_baselineByRow.value(draft.id, BulkTimeEntryRowSnapshot(draft));
    EntryEdit edit;
    if (draft.taskId != baseline.taskId)
        edit.task = &task;
    if (draft.start != baseline.start)
        edit.startedAt = draft.start;
    // A row loaded as running only knows the moment of loading; a stop made elsewhere wins.
    if (!baseline.isRunning && draft.end != baseline.end)
        edit.endedAt = draft.end;
    if (draft.note != baseline.note)
        edit.note = draft.note;
    if (draft.billingStatus != baseline.billingStatus)
        edit.billingStatus = draft.billingStatus;
    return edit;
}

bool BulkTimeEntryEditorModel::validateRows()
{
    const QDate date = localDay(m_day);
    int number = 0;
    for (const BulkTimeEntryDraft &draft : m_rows) {
        if (draft.isDeleted)
            continue;
        ++number;
        // An untouched row is what the store already holds: it never blocks the day.
        if (!isChanged(draft))
            continue;
        if (!draft.taskId)
            return failRow(number, draft, u"Every row needs a task."_s);
        if (localDay(draft.start) != date)
            return failRow(number, draft, u"Start time must stay on the selected day."_s);
        if (draft.isRunning) {
            if (draft.start > m_services.engine->now())
                return failRow(number, draft, u"Start time cannot be in the future."_s);
            continue;
        }
        if (localDay(draft.end) != date)
            return failRow(number, draft, u"Start and end times must stay on the selected day."_s);
        if (draft.start >= draft.end)
            return failRow(number, draft, u"End time must be after the start time."_s);
    }
    return true;
}

QString BulkTimeEntryEditorModel::rowPrefix(int number, const BulkTimeEntryDraft &draft) const
{
    return u"Row %1 (%2): "_s.arg(number).arg(timeText(draft.start));
}

bool BulkTimeEntryEditorModel::failRow(int number, const BulkTimeEntryDraft &draft, const QString &message)
{
    setSaveState(rowPrefix(number, draft) + message, false);
    return false;
}

QHash<QUuid, TimeEntry *> BulkTimeEntryEditorModel::storedEntriesOfDay() const
{
    QHash<QUuid, TimeEntry *> byId;
    const SheetSession session = m_services.session ? m_services.session() : SheetSession {};
    if (!session.userId)
        return byId;
    const QDate date = localDay(m_day);
    const QDateTime dayStart = date.startOfDay(m_services.timeZone);
    const QDateTime dayEnd = date.addDays(1).startOfDay(m_services.timeZone);
    const auto ofDay = [&](const TimeEntry &entry) {
        return entry.startedAt() >= dayStart && entry.startedAt() < dayEnd
            && entry.isInScope(session.workspaceId, session.userId);
    };
    for (TimeEntry *entry : m_services.engine->modelContext().fetch<TimeEntry>({ofDay, {}, {}, 0}))
        byId.insert(entry->id(), entry);
    return byId;
}

void BulkTimeEntryEditorModel::saveChanges()
{
    setSaveState(std::nullopt, false);
    if (!validateRows())
        return;
    TimerEngine &engine = *m_services.engine;
    const SheetSession session = m_services.session ? m_services.session() : SheetSession {};

    // Every lookup comes first, so a save that stops has changed nothing.
    QHash<QUuid, TaskItem *> tasksById;
    for (const ModelRef<TaskItem> &ref : m_catalogue.tasks) {
        if (TaskItem *task = ref.get())
            tasksById.insert(task->id(), task);
    }
    const QHash<QUuid, TimeEntry *> entriesById = storedEntriesOfDay();
    std::vector<EntryWrite> plan;
    std::vector<size_t> plannedRows;
    int number = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const BulkTimeEntryDraft &draft = m_rows[i];
        if (draft.isDeleted)
            continue;
        ++number;
        if (!isChanged(draft))
            continue;
        TimeEntry *entry = nullptr;
        if (draft.entryId) {
            entry = entriesById.value(*draft.entryId);
            if (!entry)
                return setSaveState(conflictMessage, false);
        } else if (!session.userId) {
            return setSaveState(signedOutMessage, false); // a new entry needs its owner
        }
        TaskItem *task = tasksById.value(*draft.taskId);
        // A task the catalogue no longer offers (archived) stays on the entry that has it.
        if (!task && entry && entry->task() && entry->task()->id() == *draft.taskId)
            task = entry->task();
        if (!task)
            return setSaveState(rowPrefix(number, draft) + taskUnavailableMessage, false);
        if (!entry) {
            plan.push_back({.request = {.origin = NewEntryOrigin::DayEditor,
                                .task = task,
                                .startedAt = draft.start,
                                .endedAt = draft.end,
                                .note = draft.note,
                                .billableChoice = draft.billingStatus != BillingStatus::NonBillable,
                                .userId = session.userId}});
            plannedRows.push_back(i);
            continue;
        }
        const EntryEdit edit = editOf(draft, *task);
        // The times as they would be stored: a stop made since loading ends a row loaded as running.
        if (!entry->isRunning()) {
            const EntrySpan span = TimeEntryWriter::spanAfter(*entry, edit);
            if (span.start >= span.end) {
                failRow(number, draft, u"End time must be after the start time."_s);
                return;
            }
        }
        plan.push_back({.entry = entry, .edit = edit});
        plannedRows.push_back(i);
    }
    std::vector<TimeEntry *> deletions;
    for (const QUuid &id : std::as_const(m_deletedEntryIds)) {
        TimeEntry *entry = entriesById.value(id);
        if (!entry)
            return setSaveState(conflictMessage, false);
        deletions.push_back(entry);
    }

    const std::optional<std::vector<QUuid>> written = TimeEntryWriter(engine).save(plan);
    if (!written)
        return setSaveState(localSaveFailedMessage, false);

    QSet<QUuid> failedDeletions;
    for (TimeEntry *entry : deletions) {
        const QUuid id = entry->id();
        if (TimeEntryWriter(engine).remove(id).outcome == EntryDeletion::Outcome::Failed)
            failedDeletions.insert(id);
    }
    engine.postTimeEntriesChanged(m_day);

    for (size_t i = 0; i < plannedRows.size(); ++i)
        m_rows[plannedRows[i]].entryId = (*written)[i];
    std::erase_if(m_rows, [&failedDeletions](const BulkTimeEntryDraft &draft) {
        return draft.isDeleted && !(draft.entryId && failedDeletions.contains(*draft.entryId));
    });
    resetBaseline();
    // A row whose entry could not be deleted stays marked, so the editor stays dirty and says so.
    for (BulkTimeEntryRowSnapshot &snapshot : m_baselineSnapshots) {
        if (snapshot.isDeleted) {
            snapshot.isDeleted = false;
            m_deletedEntryIds.insert(*snapshot.entryId);
        }
    }
    for (auto it = m_baselineByRow.begin(); it != m_baselineByRow.end(); ++it)
        it->isDeleted = false;
    changeRows();
    setSaveState(failedDeletions.isEmpty() ? std::nullopt : std::optional(localSaveFailedMessage),
        failedDeletions.isEmpty());

    if (!session.userId)
        return; // the entries keep needsSync for the upload after sign-in
    const int limit = std::max(int(plan.size() + deletions.size()), 10);
    BackgroundTask::start(&engine, [limit](QPointer<TimerEngine> owner, CancellationToken) -> QCoro::Task<> {
        if (owner)
            co_await owner->pushUnsyncedEntries(limit);
    });
}
