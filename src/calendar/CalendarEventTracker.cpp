#include "calendar/CalendarEventTracker.h"

#include "calendar/CalendarMatcher.h"
#include "models/BillingStatus.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "timer/TimeEntryWriter.h"
#include "timer/TimerEngine.h"

#include <QLoggingCategory>

#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcLedgerCalendar, "com.fernlake.Velto.Ledger")

CalendarEventTracker::CalendarEventTracker(TimerEngine &engine, CalendarMatcher &matcher, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_matcher(matcher)
{
}

void CalendarEventTracker::setTaxonomySync(TaxonomySyncService *taxonomy)
{
    m_taxonomy = taxonomy;
}

QString CalendarEventTracker::calendarDefaultNote(const CalendarEventSnapshot &event)
{
    QString note = u"Calendar: "_s + (event.title.isEmpty() ? u"Meeting"_s : event.title);
    const QString location = event.locationText().trimmed();
    if (!location.isEmpty())
        note += u" • "_s + location;
    return note;
}

std::optional<Decimal> CalendarEventTracker::calendarDefaultRate(const Project *project) const
{
    if (project) {
        if (project->defaultRate())
            return project->defaultRate();
        if (const Client *client = project->client(); client && client->defaultRate())
            return client->defaultRate();
    }
    return m_engine.settings().defaultHourlyRate();
}

bool CalendarEventTracker::hasTrackedCalendarEvent(
    const CalendarEventSnapshot &event, const TaskItem *task, const QString &note) const
{
    const std::vector<TimeEntry *> nearby = m_engine.modelContext().fetch<TimeEntry>(
        {TimeEntry::startedWithinPredicate(event.startDate.addSecs(-300), event.startDate.addSecs(300)), {},
            50, 0});
    const std::optional<QUuid> userId = m_engine.currentUserId();
    return std::any_of(nearby.begin(), nearby.end(),
        [&](const TimeEntry *entry) { return entry->matchesCalendarEvent(userId, task, note); });
}

TaskItem *CalendarEventTracker::createCalendarTask(
    const CalendarEventSnapshot &event, const QString &taskName, Project *project, const QString &note)
{
    if (!project)
        project = m_matcher.suggestProject(event);
    const QString trimmedName = taskName.trimmed();
    const QString trimmedTitle = event.title.trimmed();
    const QString trimmedNote = note.trimmed();
    const QDateTime now = m_engine.now();
    TaskItem::Values values;
    values.workspaceId = m_workspaceId ? m_workspaceId : (project ? project->workspaceId() : std::nullopt);
    values.userId = m_engine.currentUserId();
    values.name = !trimmedName.isEmpty() ? trimmedName
        : !trimmedTitle.isEmpty()        ? trimmedTitle
                                         : u"Calendar meeting"_s;
    values.note = trimmedNote.isEmpty() ? calendarDefaultNote(event) : trimmedNote;
    if (project)
        values.colorHex = project->colorHex();
    values.isBillable = calendarDefaultRate(project).has_value();
    values.lastUsedAt = now;
    values.createdAt = now;
    values.updatedAt = now;
    values.project = project;
    TaskItem *task = m_engine.modelContext().insert(TaskItem::make(values));
    m_engine.save(u"create calendar task"_s);
    return task;
}

TimeEntry *CalendarEventTracker::insertScheduledEntry(
    const CalendarEventSnapshot &event, TaskItem &task, const QString &note)
{
    if (hasTrackedCalendarEvent(event, &task, note))
        return nullptr;
    TimeEntry *entry = TimeEntryWriter(m_engine).create({.origin = NewEntryOrigin::CalendarEvent,
        .task = &task,
        .startedAt = event.startDate,
        .endedAt = event.endDate,
        .note = note,
        .billableChoice = true,
        .userId = std::nullopt});
    m_engine.save(u"add scheduled calendar entry"_s);
    m_engine.postTimeEntriesChanged(event.startDate);
    if (m_signedIn)
        writeThrough(task, entry);
    return entry;
}

void CalendarEventTracker::writeTaskThrough(TaskItem &task)
{
    if (m_signedIn && m_taxonomy && !task.supabaseId())
        writeThrough(task, nullptr);
}

void CalendarEventTracker::writeThrough(TaskItem &task, TimeEntry *entry)
{
    // Ids only in the capture: the body looks the records up again after every wait.
    BackgroundTask::start(this,
        [taskId = task.id(), entryId = entry ? entry->id() : QUuid()](
            QPointer<CalendarEventTracker> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            TaskItem *task = self->m_engine.modelContext().find<TaskItem>(taskId);
            if (!task)
                co_return;
            // A task made here has no backend row yet; its entry would upload without a task.
            if (!task->supabaseId() && self->m_taxonomy) {
                try {
                    co_await self->m_taxonomy->createTask(*task);
                } catch (...) {
                    qCWarning(lcLedgerCalendar) << "calendar task stays pending for the next sync pass";
                }
                if (!self || token.isCancelled())
                    co_return;
            }
            self->m_engine.save(u"calendar task written"_s);
            if (entryId.isNull()) {
                // A timer started on the new task uploads again now that the task has its row.
                self->m_engine.syncRunningEntryToRemote(u"calendar task written"_s);
                co_return;
            }
            ModelContext &context = self->m_engine.modelContext();
            task = context.find<TaskItem>(taskId);
            TimeEntry *entry = context.find<TimeEntry>(entryId);
            // Without the task's row the entry waits, marked, for the upload of unsynced entries.
            if (!entry || !task || !task->supabaseId())
                co_return;
            entry->setTaskSupabaseId(task->supabaseId());
            TimeEntrySyncService *sync = self->m_engine.timeEntrySyncService();
            if (!sync)
                co_return;
            try {
                co_await self->m_engine.pushNow(*sync, *entry);
            } catch (...) {
                // The entry stays marked for the upload of unsynced entries.
                qCWarning(lcLedgerCalendar) << "scheduled entry push failed; left for the next upload";
            }
            if (!self || token.isCancelled())
                co_return;
            self->m_engine.save(u"push scheduled calendar entry"_s);
        });
}
