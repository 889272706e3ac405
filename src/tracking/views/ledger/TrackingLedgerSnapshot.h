#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "tracking/views/ledger/TrackingLedgerItem.h"

#include <QDateTime>
#include <QList>

#include <algorithm>
#include <vector>

class TimeEntry;

/// One card of the day strip.
struct TaskRunDaySummary {
    /// Start of the day in the ledger's time zone; the summary's identity.
    QDateTime day;
    int runCount = 0;
    /// Running entries count up to the moment the summary was made.
    double duration = 0;
    /// The finished entries' time and the starts of the running ones: what the day holds at a later
    /// moment, without going through its entries again.
    double finishedDuration = 0;
    std::vector<QDateTime> runningStarts;

    /// One entry of the day, its time counted up to `now`.
    template <typename Entry> void add(const Entry &entry, const QDateTime &now)
    {
        ++runCount;
        const double seconds = entry.effectiveDuration(now);
        duration += seconds;
        if (entry.isRunning())
            runningStarts.push_back(entry.startedAt());
        else
            finishedDuration += seconds;
    }

    double durationAt(const QDateTime &now) const
    {
        double total = finishedDuration;
        for (const QDateTime &start : runningStarts)
            total += std::max(0.0, double(start.msecsTo(now)) / 1000.0);
        return total;
    }
    bool operator==(const TaskRunDaySummary &) const = default;
};

/// Everything the ledger draws, computed at once and replaced whole; never updated in place.
/// Captured activity stays out until activity capture exists.
struct TrackingLedgerSnapshot {
    /// Whether any entry in scope (any day) still exists in the store.
    bool hasEntries = false;
    /// The selected day's entries in scope, latest start first; running ones included.
    std::vector<TimeEntry *> selectedDayEntries;
    /// The running entry first, then the rest of `selectedDayEntries` in its order.
    std::vector<TimeEntry *> orderedSelectedDayEntries;
    TimeEntry *runningSelectedDayEntry = nullptr;
    std::vector<TaskRunDaySummary> daySummaries;
    QList<CalendarEventSnapshot> selectedDayCalendarEvents;
    /// The day's entries but the running one, and the proposals, in ledger order. A second entry
    /// without an end is listed here too: hiding it would hide time being tracked.
    std::vector<TrackingLedgerItem> combinedLedgerItems;
};
