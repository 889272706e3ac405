#include "timer/TimeEntryWriter.h"

#include "models/BillingStatus.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelContext.h"
#include "timer/RunningTimer.h"
#include "timer/TimerCore.h"
#include "timer/TimerEngine.h"
#include "timer/TimerRounding.h"
#include "timer/TimerSettings.h"

#include <algorithm>
#include <limits>

TimeEntryWriter::TimeEntryWriter(TimerEngine &engine)
    : TimeEntryWriter(engine.m_core, *engine.m_runningTimer, *engine.m_uploader)
{
}

TimeEntryWriter::TimeEntryWriter(TimerCore &core, RunningTimer &running, TimerUploader &uploader)
    : m_core(core)
    , m_running(running)
    , m_uploader(uploader)
{
}

TimeEntry::Values TimeEntryWriter::newEntryValues(const NewEntryRequest &request) const
{
    TaskItem *task = request.task;
    TimeEntry::Values values;
    values.startedAt = request.startedAt;
    values.endedAt = request.endedAt;
    values.note = request.note;
    values.task = task;
    // A start reads the clock once: its entry is made at the moment it starts.
    values.createdAt = request.origin == NewEntryOrigin::Timer ? request.startedAt : m_core.now();
    values.updatedAt = values.createdAt;
    values.userId = request.userId ? request.userId : m_core.currentUserId();
    values.workspaceId = m_core.currentWorkspaceId();
    if (!values.workspaceId && task && task->project())
        values.workspaceId = task->project()->workspaceId();

    switch (request.origin) {
    case NewEntryOrigin::Timer:
        values.isBillable = task && task->isBillable();
        values.hourlyRate = task ? m_running.hourlyRateForNewEntry(*task) : std::nullopt;
        values.taskSupabaseId = task ? task->supabaseId() : std::nullopt;
        break;
    case NewEntryOrigin::EntrySheet:
        values.isBillable = request.billableChoice;
        break;
    case NewEntryOrigin::CalendarEvent:
        values.hourlyRate = task ? m_running.hourlyRateForNewEntry(*task) : std::nullopt;
        values.isBillable = values.hourlyRate.has_value();
        break;
    case NewEntryOrigin::DayEditor:
        values.isBillable = task && task->isBillable() && request.billableChoice;
        values.hourlyRate = task ? m_running.hourlyRateForNewEntry(*task) : std::nullopt;
        values.taskSupabaseId = task ? task->supabaseId() : std::nullopt;
        break;
    }
    values.billingStatusRaw
        = rawValue(values.isBillable ? BillingStatus::Unbilled : BillingStatus::NonBillable);

    // A finished entry is rounded up to the step at once; a running one when it stops.
    if (request.endedAt) {
        const qint64 step = std::max<qint64>(0, m_core.settings().timeRoundingMinutes());
        values.durationSeconds = TimerRounding::finalizedDuration(
            double(request.startedAt.msecsTo(*request.endedAt)) / 1000.0, step);
        values.roundingMinutes = int(std::min<qint64>(step, std::numeric_limits<int>::max()));
    }
    return values;
}

TimeEntry *TimeEntryWriter::create(const NewEntryRequest &request)
{
    TimeEntry *entry = m_core.modelContext().insert(TimeEntry::make(newEntryValues(request)));
    entry->setNeedsSync(true);
    return entry;
}
