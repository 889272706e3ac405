#include "tracking/grouping/EntryModelFilter.h"

#include "platform/store/ModelContext.h"

QSet<QUuid> storedTimeEntryIDs(const ModelContext &context)
{
    QSet<QUuid> ids;
    if (!context.container())
        return ids;
    for (const TimeEntry *entry : context.fetch<TimeEntry>())
        ids.insert(entry->id());
    return ids;
}

std::vector<TimeEntry *> filterByModelIDs(
    const std::vector<TimeEntry *> &entries, const QSet<QUuid> &storedIds)
{
    std::vector<TimeEntry *> kept;
    if (storedIds.isEmpty())
        return kept;
    for (TimeEntry *entry : entries) {
        if (entry && storedIds.contains(entry->id()))
            kept.push_back(entry);
    }
    return kept;
}

std::vector<TimeEntry *> filterByModelIDs(
    const std::vector<ModelRef<TimeEntry>> &entries, const QSet<QUuid> &storedIds)
{
    std::vector<TimeEntry *> resolved;
    resolved.reserve(entries.size());
    for (const ModelRef<TimeEntry> &ref : entries) {
        if (TimeEntry *entry = ref.get())
            resolved.push_back(entry);
    }
    return filterByModelIDs(resolved, storedIds);
}
