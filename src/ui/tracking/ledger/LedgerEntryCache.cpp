#include "ui/tracking/ledger/LedgerEntryCache.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "ui/tracking/ledger/grouping/LedgerGrouping.h"

#include <algorithm>

namespace {

/// Where `startedAt` goes in a list kept latest start first: after every entry that started at the
/// same time or later. Entries gone from the store are skipped over.
std::vector<ModelRef<TimeEntry>>::iterator ledgerCachePosition(
    std::vector<ModelRef<TimeEntry>> &list, const QDateTime &startedAt)
{
    return std::find_if(list.begin(), list.end(), [&startedAt](const ModelRef<TimeEntry> &ref) {
        const TimeEntry *held = ref.get();
        return held && held->startedAt() < startedAt;
    });
}

void eraseLedgerCacheEntry(std::vector<ModelRef<TimeEntry>> &list, const QUuid &id)
{
    std::erase_if(list, [&id](const ModelRef<TimeEntry> &ref) {
        const TimeEntry *held = ref.get();
        return !held || held->id() == id;
    });
}

} // namespace

void LedgerEntryCache::reload(const std::vector<TimeEntry *> &entries, const QTimeZone &zone)
{
    m_zone = zone;
    m_byDay.clear();
    m_places.clear();
    m_places.reserve(qsizetype(entries.size()));
    m_finishedDays.clear();
    for (const auto &group : LedgerGrouping::groupByDay(entries, zone)) {
        std::vector<ModelRef<TimeEntry>> &refs = m_byDay[group.day];
        refs.reserve(group.entries.size());
        for (TimeEntry *entry : group.entries) {
            refs.emplace_back(entry);
            m_places.insert(entry->id(), entry->startedAt());
        }
    }
}

bool LedgerEntryCache::follow(const ModelContext &context, const QSet<QUuid> &ids, const ScopeTest &inScope)
{
    bool changed = false;
    for (const QUuid &id : ids) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        const bool shown = entry && !entry->isDeleted() && inScope(*entry);
        const auto place = m_places.constFind(id);
        const bool held = place != m_places.cend();
        if (held)
            m_finishedDays.remove(dayOf(*place));
        // A stop or a note changes no place: the snapshot reads the entry itself.
        if (shown && held && *place == entry->startedAt())
            continue;
        if (!shown && !held)
            continue;
        if (held)
            erase(id);
        if (shown)
            insert(*entry);
        changed = true;
    }
    return changed;
}

void LedgerEntryCache::remove(const QUuid &id)
{
    if (m_places.contains(id))
        erase(id);
}

void LedgerEntryCache::insert(TimeEntry &entry)
{
    const QDateTime day = dayOf(entry.startedAt());
    std::vector<ModelRef<TimeEntry>> &group = m_byDay[day];
    group.insert(ledgerCachePosition(group, entry.startedAt()), ModelRef<TimeEntry>(&entry));
    m_places.insert(entry.id(), entry.startedAt());
    m_finishedDays.remove(day);
}

void LedgerEntryCache::erase(const QUuid &id)
{
    const QDateTime startedAt = m_places.take(id);
    const auto group = m_byDay.find(dayOf(startedAt));
    if (group == m_byDay.end())
        return;
    eraseLedgerCacheEntry(*group, id);
    if (group->empty())
        m_byDay.erase(group);
}

std::vector<TimeEntry *> LedgerEntryCache::entries() const
{
    std::vector<TimeEntry *> entries;
    entries.reserve(size_t(m_places.size()));
    for (auto group = m_byDay.cend(); group != m_byDay.cbegin();) {
        --group;
        for (const ModelRef<TimeEntry> &ref : *group) {
            if (TimeEntry *entry = ref.get())
                entries.push_back(entry);
        }
    }
    return entries;
}

TaskRunDaySummary LedgerEntryCache::daySummary(const QDateTime &day, const QDateTime &now) const
{
    if (const auto known = m_finishedDays.constFind(day); known != m_finishedDays.cend())
        return *known;
    TaskRunDaySummary summary {day, 0, 0};
    bool running = false;
    if (const auto group = m_byDay.constFind(day); group != m_byDay.cend()) {
        for (const ModelRef<TimeEntry> &ref : *group) {
            if (const TimeEntry *entry = ref.get()) {
                ++summary.runCount;
                summary.duration += entry->effectiveDuration(now);
                running = running || entry->isRunning();
            }
        }
    }
    if (!running)
        m_finishedDays.insert(day, summary);
    return summary;
}

QDateTime LedgerEntryCache::dayOf(const QDateTime &startedAt) const
{
    return startedAt.toTimeZone(m_zone).date().startOfDay(m_zone);
}
