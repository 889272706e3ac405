#include "timer/StoppedDurations.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"

QHash<QUuid, double> stoppedDurationsByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    QHash<QUuid, double> durations;
    // A stopped entry's duration does not read the clock: not read again for each of them.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const TimeEntry *entry : entries) {
        if (!entry->endedAt() || !entry->isInScope(workspaceId, userId))
            continue;
        if (const TaskItem *task = entry->task())
            durations[task->id()] += entry->effectiveDuration(now);
    }
    return durations;
}
