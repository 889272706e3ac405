#include "tracking/views/ledger/LedgerEntryCache.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "tracking/grouping/LedgerGrouping.h"

#include <algorithm>

TimeEntry *LedgerCacheSlot::get() const
{
    return ref.get();
}

void LedgerEntryCache::reload(const std::vector<TimeEntry *> &entries, const QTimeZone &zone)
{
    m_zone = zone;
    m_byDay.clear();
    m_finishedDays.clear();
    for (const auto &group : LedgerGrouping::groupByDay(entries, zone)) {
        std::vector<LedgerCacheSlot> &slots = m_byDay[group.day];
        slots.reserve(group.entries.size());
        for (TimeEntry *entry : group.entries)
            slots.push_back({ModelRef<TimeEntry>(entry), entry->startedAt().toMSecsSinceEpoch()});
    }
}

bool LedgerEntryCache::follow(const ModelContext &context, const QSet<QUuid> &ids, const ScopeTest &inScope)
{
    bool changed = false;
    // Not under their start's day: new, moved from another day, or gone.
    QSet<QUuid> elsewhere;
    std::vector<TimeEntry *> placeAgain;
    for (const QUuid &id : ids) {
        TimeEntry *entry = context.find<TimeEntry>(id);
        if (!entry) {
            elsewhere.insert(id);
            continue;
        }
        const bool shown = !entry->isDeleted() && inScope(*entry);
        // A stop or a note changes no place: the snapshot reads the entry itself.
        const DayHold hold = takeFromDay(*entry, shown);
        if (hold == DayHold::InPlace)
            continue;
        if (hold == DayHold::Taken)
            changed = true;
        else
            elsewhere.insert(id);
        if (shown)
            placeAgain.push_back(entry);
    }
    if (!elsewhere.isEmpty() && sweep(elsewhere))
        changed = true;
    for (TimeEntry *entry : placeAgain)
        insert(*entry);
    return changed || !placeAgain.empty();
}

void LedgerEntryCache::remove(const ModelContext &context, const QUuid &id)
{
    const TimeEntry *entry = context.find<TimeEntry>(id);
    if (!entry || takeFromDay(*entry, false) == DayHold::NotThere)
        sweep({id});
}

LedgerEntryCache::DayHold LedgerEntryCache::takeFromDay(const TimeEntry &entry, bool shown)
{
    const QDateTime day = dayOf(entry.startedAt());
    m_finishedDays.remove(day);
    const auto group = m_byDay.find(day);
    if (group == m_byDay.end())
        return DayHold::NotThere;
    const auto slot = std::find_if(
        group->begin(), group->end(), [&entry](const LedgerCacheSlot &held) { return held.get() == &entry; });
    if (slot == group->end())
        return DayHold::NotThere;
    if (shown && slot->placedAtMs == entry.startedAt().toMSecsSinceEpoch())
        return DayHold::InPlace;
    group->erase(slot);
    if (group->empty())
        m_byDay.erase(group);
    return DayHold::Taken;
}

bool LedgerEntryCache::sweep(const QSet<QUuid> &ids)
{
    bool changed = false;
    for (auto group = m_byDay.begin(); group != m_byDay.end();) {
        const auto taken = std::erase_if(*group, [&ids](const LedgerCacheSlot &slot) {
            const TimeEntry *held = slot.get();
            return !held || ids.contains(held->id());
        });
        if (taken > 0) {
            changed = true;
            m_finishedDays.remove(group.key());
        }
        group = group->empty() ? m_byDay.erase(group) : std::next(group);
    }
    return changed;
}

void LedgerEntryCache::insert(TimeEntry &entry)
{
    const QDateTime day = dayOf(entry.startedAt());
    std::vector<LedgerCacheSlot> &group = m_byDay[day];
    // After every entry that started at the same time or later; entries gone from the store are
    // skipped over.
    const auto position = std::find_if(group.begin(), group.end(), [&entry](const LedgerCacheSlot &slot) {
        const TimeEntry *held = slot.get();
        return held && held->startedAt() < entry.startedAt();
    });
    group.insert(position, {ModelRef<TimeEntry>(&entry), entry.startedAt().toMSecsSinceEpoch()});
    m_finishedDays.remove(day);
}

std::vector<TimeEntry *> LedgerEntryCache::entries() const
{
    std::vector<TimeEntry *> entries;
    for (auto group = m_byDay.cend(); group != m_byDay.cbegin();) {
        --group;
        for (const LedgerCacheSlot &slot : *group) {
            if (TimeEntry *entry = slot.get())
                entries.push_back(entry);
        }
    }
    return entries;
}

bool LedgerEntryCache::holdsAny() const
{
    return std::any_of(m_byDay.cbegin(), m_byDay.cend(), [](const std::vector<LedgerCacheSlot> &group) {
        return std::any_of(
            group.cbegin(), group.cend(), [](const LedgerCacheSlot &slot) { return slot.get() != nullptr; });
    });
}

TaskRunDaySummary LedgerEntryCache::daySummary(const QDateTime &day, const QDateTime &now) const
{
    if (const auto known = m_finishedDays.constFind(day); known != m_finishedDays.cend())
        return *known;
    TaskRunDaySummary summary {day, 0, 0};
    bool running = false;
    if (const auto group = m_byDay.constFind(day); group != m_byDay.cend()) {
        for (const LedgerCacheSlot &slot : *group) {
            if (const TimeEntry *entry = slot.get()) {
                summary.add(*entry, now);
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
