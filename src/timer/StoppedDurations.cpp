#include "timer/StoppedDurations.h"

#include "models/TaskItem.h"
#include "models/TimeEntry.h"

QHash<QUuid, double> stoppedDurationsByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    QHash<QUuid, double> durations;
    for (const TimeEntry *entry : entries) {
        if (!entry->endedAt() || !entry->isInScope(workspaceId, userId))
            continue;
        if (const TaskItem *task = entry->task())
            durations[task->id()] += entry->effectiveDuration();
    }
    return durations;
}
