#include "reports/views/dashboard/DashboardScopedEntries.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"

#include <algorithm>

void DashboardScopedEntries::rebuild(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    m_entries.clear();
    if (!workspaceId || !userId)
        return;
    const std::vector<TimeEntry *> entries = context.fetch<TimeEntry>({[&](const TimeEntry &entry) {
        return entry.userId() == userId && entry.belongsToWorkspace(workspaceId);
    }});
    m_entries.reserve(entries.size());
    for (TimeEntry *entry : entries) {
        Item item {ModelRef<TimeEntry>(entry), entry->startedAt().toMSecsSinceEpoch(), std::nullopt};
        if (entry->endedAt())
            item.finishedSeconds = entry->effectiveDuration(*entry->endedAt());
        m_entries.push_back(std::move(item));
    }
    const auto byStart = [](const Item &a, const Item &b) { return a.startMsecs < b.startMsecs; };
    // Entries are mostly stored in the order they were tracked: a sorted store skips the sort.
    if (!std::is_sorted(m_entries.cbegin(), m_entries.cend(), byStart))
        std::stable_sort(m_entries.begin(), m_entries.end(), byStart);
}

std::pair<std::vector<DashboardScopedEntries::Item>::const_iterator,
    std::vector<DashboardScopedEntries::Item>::const_iterator>
DashboardScopedEntries::span(const DashboardWindow &window) const
{
    const qint64 start = window.start.toMSecsSinceEpoch();
    const qint64 end = window.end.toMSecsSinceEpoch();
    const auto byStart = [](const Item &item, qint64 at) { return item.startMsecs < at; };
    const auto first = std::lower_bound(m_entries.cbegin(), m_entries.cend(), start, byStart);
    const auto last = std::lower_bound(first, m_entries.cend(), std::max(start, end), byStart);
    return {first, last};
}

double DashboardScopedEntries::finishedSeconds(const DashboardWindow &window) const
{
    double total = 0;
    const auto [first, last] = span(window);
    for (auto item = first; item != last; ++item) {
        if (item->finishedSeconds && item->entry)
            total += *item->finishedSeconds;
    }
    return total;
}

std::vector<TimeEntry *> DashboardScopedEntries::liveEntries(const DashboardWindow &window) const
{
    std::vector<TimeEntry *> live;
    const auto [first, last] = span(window);
    for (auto item = first; item != last; ++item) {
        if (TimeEntry *entry = item->entry.get())
            live.push_back(entry);
    }
    return live;
}
