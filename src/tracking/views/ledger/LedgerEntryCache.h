#pragma once

#include "tracking/views/ledger/LedgerSnapshotBuilder.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <functional>
#include <vector>

class ModelContext;
class TimeEntry;

/// The person's entries of the workspace as the ledger lists them, by day, each day latest start
/// first. Built whole on a reload; afterwards it follows only the entries a save touched, so a stop
/// costs the one entry, not a pass over every entry in the store. It keeps no index by id (tens of
/// thousands of entries): an entry is looked for under its start's day, and only one not found there
/// (new, moved to another day, or gone) costs a pass over the held entries.
class LedgerEntryCache {
public:
    using ScopeTest = std::function<bool(const TimeEntry &)>;

    /// `entries` latest start first, as `LedgerSnapshotBuilder::entriesInScope` gives them.
    void reload(const std::vector<TimeEntry *> &entries, const QTimeZone &zone);
    /// Follows the entries with these ids (other ids are passed over): one that appeared in scope is
    /// added, one whose start moved is placed again, one deleted or out of scope goes. Answers
    /// whether the lists changed.
    bool follow(const ModelContext &context, const QSet<QUuid> &ids, const ScopeTest &inScope);
    void remove(const ModelContext &context, const QUuid &id);

    /// The day's runs and time: remembered for a day without a running entry until one of its
    /// entries changes, so a stop sums its own day again, not every day of the year.
    TaskRunDaySummary daySummary(const QDateTime &day, const QDateTime &now) const;

    /// Latest day first, each day latest start first: every held entry once, in ledger order.
    std::vector<TimeEntry *> entries() const;
    /// Whether any held entry is still in the store.
    bool holdsAny() const;
    const EntriesByDay &byDay() const { return m_byDay; }
    bool isEmpty() const { return m_byDay.isEmpty(); }

private:
    enum class DayHold { NotThere, InPlace, Taken };
    /// Looks for the entry under its start's day and takes it out there, unless it stays: still
    /// shown and placed by the start it has.
    DayHold takeFromDay(const TimeEntry &entry, bool shown);
    /// Takes out the entries with these ids and every entry gone from the store, wherever held.
    bool sweep(const QSet<QUuid> &ids);
    void insert(TimeEntry &entry);
    QDateTime dayOf(const QDateTime &startedAt) const;

    QTimeZone m_zone;
    // The one list of the held entries: the ledger's order follows from the days' order.
    EntriesByDay m_byDay;
    mutable QHash<QDateTime, TaskRunDaySummary> m_finishedDays;
};
