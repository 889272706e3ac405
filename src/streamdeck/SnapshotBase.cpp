#include "streamdeck/SnapshotBase.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"
#include "timer/TotalsCalendar.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype snapshotTaskCount = 16;

/// A span of start times: from `start` to `end`, the end itself counting unless the span was cut
/// at the next period's start.
struct SnapshotSpan {
    QDateTime start;
    QDateTime end;
    bool endIncluded = true;

    bool holds(const QDateTime &instant) const
    {
        return instant >= start && (endIncluded ? instant <= end : instant < end);
    }
};

// The previous period from its start for as long as the current one has run, never past the
// previous period's own end: on the 31st the month before has no 31 days to compare.
SnapshotSpan comparisonSpan(const QDateTime &previousStart, const QDateTime &previousEnd,
    const QDateTime &currentStart, const QDateTime &now)
{
    const QDateTime end = previousStart.addMSecs(currentStart.msecsTo(now));
    if (end >= previousEnd)
        return {previousStart, previousEnd, false};
    return {previousStart, end, true};
}

double snapshotTrackedSeconds(const SnapshotSpan &span, const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId, const QDateTime &now)
{
    double sum = 0;
    for (const TimeEntry *entry : entries) {
        if (entry->endedAt() && span.holds(entry->startedAt()) && entry->isInScope(workspaceId, userId))
            sum += entry->effectiveDuration(now);
    }
    return sum;
}

// Midnight of the day `days` after the one that holds `instant`.
QDateTime snapshotMidnight(
    const TotalsCalendar &calendar, const QDateTime &instant, const QTimeZone &zone, int days, int months = 0)
{
    const QDate date = instant.toTimeZone(zone).date().addDays(days).addMonths(months);
    return calendar.startOfDay(QDateTime(date, QTime(12, 0), zone));
}

std::vector<TaskItem *> fetchRecentSnapshotTasks(
    const ModelContext &context, const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId)
{
    // Scoped before the cut: the signed-in user's tasks of this workspace, not the 17 newest
    // of every account in the store.
    FetchDescriptor<TaskItem> descriptor;
    descriptor.predicate
        = [&](const TaskItem &task) { return !task.isArchived() && task.isInScope(workspaceId, userId); };
    descriptor.sortBy = {SortDescriptor<TaskItem>::by(&TaskItem::lastUsedAt, SortOrder::Reverse)};
    descriptor.limit = snapshotTaskCount + 1;
    return context.fetch(descriptor);
}

std::vector<TimeEntry *> fetchSnapshotEntries(const ModelContext &context, const QDateTime &from)
{
    // Milliseconds, not QDateTime comparisons: this runs over every entry of the store.
    const qint64 fromMs = from.toMSecsSinceEpoch();
    FetchDescriptor<TimeEntry> descriptor;
    descriptor.predicate
        = [fromMs](const TimeEntry &entry) { return entry.startedAt().toMSecsSinceEpoch() >= fromMs; };
    descriptor.sortBy = {SortDescriptor<TimeEntry>::by(&TimeEntry::startedAt, SortOrder::Reverse)};
    // A launch reads entries this recent before the rest: the snapshot need not wait for those.
    const std::optional<qint64> held = context.recentSince(TimeEntry::entity());
    return held && fromMs >= *held ? context.fetchLoaded(descriptor) : context.fetch(descriptor);
}

} // namespace

SnapshotTimerReading SnapshotTimerReading::of(const TimerEngine &timer)
{
    SnapshotTimerReading reading;
    if (timer.isRunning())
        reading.runningEntry = timer.currentEntry();
    reading.serverTodayTotal = timer.serverTodayTotal();
    reading.serverWeekTotal = timer.serverWeekTotal();
    reading.serverMonthTotal = timer.serverMonthTotal();
    return reading;
}

std::optional<QString> taskLineage(const TaskItem &task)
{
    QStringList parts;
    if (const Project *project = task.project()) {
        if (const Client *client = project->client(); client && !client->name().isEmpty())
            parts.append(client->name());
        if (!project->name().isEmpty())
            parts.append(project->name());
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u" \u00B7 "_s);
}

TaskSnapshot makeTaskSnapshot(const TaskItem &task, const std::optional<QUuid> &runningTaskId)
{
    TaskSnapshot snapshot;
    snapshot.id = task.id().toString(QUuid::WithoutBraces).toUpper();
    if (task.supabaseId())
        snapshot.supabaseId = task.supabaseId()->toString(QUuid::WithoutBraces).toUpper();
    snapshot.name = task.name();
    if (const Project *project = task.project(); project && project->client())
        snapshot.clientName = project->client()->name();
    snapshot.lineage = taskLineage(task);
    snapshot.color = task.displayColorHex();
    snapshot.isRunning = runningTaskId && *runningTaskId == task.id();
    return snapshot;
}

SnapshotBase buildSnapshotBase(
    const ModelContext &context, const SnapshotTimerReading &timer, const SnapshotBaseRequest &request)
{
    const TotalsCalendar calendar(request.weekStartDay == 1, request.zone);
    const QDateTime &now = request.now;
    const QDateTime monthStart = calendar.month(now).first;
    const QDateTime weekStart = calendar.week(now).first;
    const QDateTime dayStart = calendar.startOfDay(now);

    const QDateTime previousMonthStart = snapshotMidnight(calendar, monthStart, request.zone, 0, -1);
    const std::vector<TimeEntry *> entries = fetchSnapshotEntries(context, previousMonthStart);

    std::vector<TaskItem *> candidates
        = fetchRecentSnapshotTasks(context, request.userId, request.workspaceId);
    if (request.runningTaskId) {
        const auto running = std::find_if(candidates.begin(), candidates.end(),
            [&](const TaskItem *task) { return task->id() == *request.runningTaskId; });
        if (running != candidates.end() && running != candidates.begin())
            std::rotate(candidates.begin(), running, running + 1);
    }
    SnapshotBase base;
    for (const TaskItem *task : candidates) {
        if (base.tasks.size() == snapshotTaskCount)
            break;
        base.tasks.append(makeTaskSnapshot(*task, request.runningTaskId));
        if (!base.runningIndex && base.tasks.back().isRunning)
            base.runningIndex = base.tasks.size() - 1;
    }

    const TimeEntry *running = timer.runningEntry;
    const bool runningInScope = running && running->isInScope(request.workspaceId, request.userId);

    struct PeriodInput {
        PeriodBase *out;
        QDateTime start;
        SnapshotSpan previous;
        double serverTotal;
    };
    const PeriodInput periods[] {
        {&base.today, dayStart,
            comparisonSpan(snapshotMidnight(calendar, dayStart, request.zone, -7),
                snapshotMidnight(calendar, dayStart, request.zone, -6), dayStart, now),
            timer.serverTodayTotal},
        {&base.week, weekStart,
            comparisonSpan(
                snapshotMidnight(calendar, weekStart, request.zone, -7), weekStart, weekStart, now),
            timer.serverWeekTotal},
        {&base.month, monthStart, comparisonSpan(previousMonthStart, monthStart, monthStart, now),
            timer.serverMonthTotal},
    };
    for (const PeriodInput &period : periods) {
        PeriodBase &out = *period.out;
        out.previous
            = snapshotTrackedSeconds(period.previous, entries, request.workspaceId, request.userId, now);
        if (period.serverTotal > 0) {
            out.base = period.serverTotal;
            out.delta = runningInScope ? RunningDelta::ServerGap : RunningDelta::None;
            continue;
        }
        // Entries dated after now are not counted: the server's totals end at now too.
        const SnapshotSpan current {period.start, now, true};
        out.base = snapshotTrackedSeconds(current, entries, request.workspaceId, request.userId, now);
        out.delta = runningInScope && current.holds(running->startedAt()) ? RunningDelta::Elapsed
                                                                          : RunningDelta::None;
    }

    base.runningTaskId = request.runningTaskId;
    base.userId = request.userId;
    base.workspaceId = request.workspaceId;
    base.dayStart = dayStart;
    base.weekStartDay = request.weekStartDay;
    base.tasksText = SnapshotTasksText(base.tasks, base.runningIndex);
    return base;
}
