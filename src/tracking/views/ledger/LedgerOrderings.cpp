#include "tracking/views/ledger/LedgerOrderings.h"

#include "models/TimeEntry.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void LedgerOrderings::sortEntriesLatestFirst(std::vector<TimeEntry *> &entries)
{
    // Keyed once: a year of entries is 50 000 of them, and comparing dates is not free.
    std::vector<std::pair<qint64, TimeEntry *>> keyed;
    keyed.reserve(entries.size());
    for (TimeEntry *entry : entries)
        keyed.emplace_back(entry->startedAt().toMSecsSinceEpoch(), entry);
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].second;
}

void LedgerOrderings::sortEventsLatestFirst(QList<CalendarEventSnapshot> &events)
{
    std::stable_sort(
        events.begin(), events.end(), [](const CalendarEventSnapshot &a, const CalendarEventSnapshot &b) {
            return a.startDate > b.startDate;
        });
}

void LedgerOrderings::sortDays(std::vector<QDateTime> &days)
{
    std::stable_sort(days.begin(), days.end());
}

void LedgerOrderings::removeEntry(std::vector<TimeEntry *> &entries, const QUuid &id)
{
    std::erase_if(entries, [&id](const TimeEntry *entry) { return entry->id() == id; });
}
