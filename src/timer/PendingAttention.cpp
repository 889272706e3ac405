#include "timer/PendingAttention.h"

#include "models/TimeEntry.h"
#include "timer/TimerEngine.h"

#include <algorithm>

namespace PendingAttention {

std::vector<TimeEntry *> entries(TimerEngine &engine)
{
    std::vector<TimeEntry *> pending = engine.pendingSyncEntries();
    std::erase_if(pending, [&engine](const TimeEntry *entry) {
        return !entry->lastSyncError() && engine.hasPendingStartSync(entry->id());
    });
    return pending;
}

} // namespace PendingAttention
