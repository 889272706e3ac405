#include "tracking/views/ledger/LedgerSnapshotBuilder.h"

#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "tracking/views/ledger/LedgerEntryCache.h"
#include "tracking/views/ledger/LedgerOrderings.h"

#include <set>

std::vector<TimeEntry *> LedgerSnapshotBuilder::entriesInScope(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    if (!workspaceId || !userId)
        return {};
    std::vector<TimeEntry *> entries = context.fetch<TimeEntry>(
        {[&](const TimeEntry &entry) { return entry.isInScope(workspaceId, userId); }, {}, {}, 0});
    LedgerOrderings::sortEntriesLatestFirst(entries);
    return entries;
}

std::vector<TimeEntry *> LedgerSnapshotBuilder::fetchSelectedDayEntries(
    const ModelContext &context, const LedgerSnapshotInputs &inputs)
{
    if (!inputs.workspaceId || !inputs.userId)
        return {};
    const QDateTime start = inputs.selectedDay.startOfDay(inputs.timeZone);
    const QDateTime end = inputs.selectedDay.addDays(1).startOfDay(inputs.timeZone);
    if (inputs.entryCache) {
        std::vector<TimeEntry *> entries;
        if (const auto group = inputs.entryCache->byDay().constFind(start);
            group != inputs.entryCache->byDay().cend()) {
            for (const LedgerCacheSlot &ref : *group) {
                if (TimeEntry *entry = ref.get())
                    entries.push_back(entry);
            }
        }
        LedgerOrderings::sortEntriesLatestFirst(entries);
        if (entries.size() > size_t(selectedDayEntryLimit))
            entries.resize(selectedDayEntryLimit);
        return entries;
    }
    std::vector<TimeEntry *> entries
        = context.fetch<TimeEntry>({[&](const TimeEntry &entry) {
                                        return entry.startedAt() >= start && entry.startedAt() < end
                                            && entry.isInScope(inputs.workspaceId, inputs.userId);
                                    },
            {}, {}, 0});
    LedgerOrderings::sortEntriesLatestFirst(entries);
    if (entries.size() > size_t(selectedDayEntryLimit))
        entries.resize(selectedDayEntryLimit);
    return entries;
}

std::vector<TaskRunDaySummary> LedgerSnapshotBuilder::makeDaySummaries(
    const EntriesByDay &groups, const LedgerSnapshotInputs &inputs)
{
    const QDate today = inputs.now.toTimeZone(inputs.timeZone).date();
    std::set<QDateTime> days;
    for (auto it = groups.keyBegin(); it != groups.keyEnd(); ++it)
        days.insert(*it);
    for (int offset = -6; offset <= 2; ++offset)
        days.insert(today.addDays(offset).startOfDay(inputs.timeZone));
    days.insert(inputs.selectedDay.startOfDay(inputs.timeZone));

    std::vector<TaskRunDaySummary> summaries;
    summaries.reserve(days.size());
    for (const QDateTime &day : days) {
        if (inputs.entryCache) {
            summaries.push_back(inputs.entryCache->daySummary(day, inputs.now));
            continue;
        }
        TaskRunDaySummary summary {day, 0, 0};
        if (const auto group = groups.constFind(day); group != groups.cend()) {
            for (const LedgerCacheSlot &ref : *group) {
                if (const TimeEntry *entry = ref.get()) {
                    summary.add(*entry, inputs.now);
                }
            }
        }
        summaries.push_back(summary);
    }
    return summaries;
}

QList<CalendarEventSnapshot> LedgerSnapshotBuilder::makeSelectedDayCalendarEvents(
    const LedgerSnapshotInputs &inputs)
{
    if (!inputs.calendarAccessGranted || !inputs.calendarEventsEnabled)
        return {};
    QList<CalendarEventSnapshot> events;
    for (const CalendarEventSnapshot &event : inputs.calendarEvents) {
        if (event.startDate.toTimeZone(inputs.timeZone).date() == inputs.selectedDay
            && !inputs.hiddenCalendarProposalIds.contains(event.id))
            events.append(event);
    }
    LedgerOrderings::sortEventsLatestFirst(events);
    return events;
}

std::vector<TrackingLedgerItem> LedgerSnapshotBuilder::makeCombinedLedgerItems(
    const std::vector<TimeEntry *> &entries, const QList<CalendarEventSnapshot> &events, const QDateTime &now)
{
    std::vector<TrackingLedgerItem> items;
    items.reserve(entries.size() + size_t(events.size()));
    for (TimeEntry *entry : entries)
        items.push_back(TrackingLedgerItem::entry(entry));
    for (const CalendarEventSnapshot &event : events)
        items.push_back(TrackingLedgerItem::calendarProposal(event));
    std::stable_sort(
        items.begin(), items.end(), [&now](const TrackingLedgerItem &a, const TrackingLedgerItem &b) {
            return a.isOrderedBefore(b, now);
        });
    return items;
}

TrackingLedgerSnapshot LedgerSnapshotBuilder::makeLedgerSnapshot(
    const ModelContext &context, const LedgerSnapshotInputs &inputs)
{
    TrackingLedgerSnapshot snapshot;
    snapshot.selectedDayEntries = fetchSelectedDayEntries(context, inputs);
    std::vector<TimeEntry *> others;
    for (TimeEntry *entry : snapshot.selectedDayEntries) {
        if (!snapshot.runningSelectedDayEntry && entry->isRunning())
            snapshot.runningSelectedDayEntry = entry;
        else
            others.push_back(entry);
    }
    if (snapshot.runningSelectedDayEntry)
        snapshot.orderedSelectedDayEntries.push_back(snapshot.runningSelectedDayEntry);
    snapshot.orderedSelectedDayEntries.insert(
        snapshot.orderedSelectedDayEntries.end(), others.begin(), others.end());
    snapshot.daySummaries
        = makeDaySummaries(inputs.cachedGroupedByDay ? *inputs.cachedGroupedByDay : EntriesByDay(), inputs);
    snapshot.selectedDayCalendarEvents = makeSelectedDayCalendarEvents(inputs);
    snapshot.combinedLedgerItems
        = makeCombinedLedgerItems(others, snapshot.selectedDayCalendarEvents, inputs.now);
    snapshot.hasEntries = inputs.cachedEntries && inputs.cachedEntries->holdsAny();
    return snapshot;
}
