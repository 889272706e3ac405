#include "timer/PendingAttention.h"

#include "models/TimeEntry.h"
#include "timer/RunningTimer.h"
#include "timer/TimerEngine.h"

#include <algorithm>

namespace PendingAttention {

std::vector<TimeEntry *> entries(TimerEngine &engine)
{
    std::vector<TimeEntry *> pending = engine.pendingSyncEntries();
    const RunningTimer &running = engine.runningTimer();
    std::erase_if(pending, [&running](const TimeEntry *entry) {
        return !entry->lastSyncError() && running.hasPendingStartSync(entry->id());
    });
    return pending;
}

} // namespace PendingAttention
