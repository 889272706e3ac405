#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "platform/store/ModelRef.h"
#include "tracking/views/ledger/TrackingLedgerSnapshot.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QTimeZone>

#include <optional>
#include <vector>

class LedgerEntryCache;
class ModelContext;
class TimeEntry;

/// One held entry with the start it was placed by: a save that moved the start is seen against it.
struct LedgerCacheSlot {
    ModelRef<TimeEntry> ref;
    qint64 placedAtMs = 0;
    /// Null once the entry is gone from the store.
    TimeEntry *get() const;
};

using EntriesByDay = QMap<QDateTime, std::vector<LedgerCacheSlot>>;

/// What one build of the ledger snapshot reads.
struct LedgerSnapshotInputs {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;
    QDate selectedDay;
    QTimeZone timeZone;
    QDateTime now;
    bool calendarAccessGranted = false;
    bool calendarEventsEnabled = true;
    QList<CalendarEventSnapshot> calendarEvents;
    QSet<QString> hiddenCalendarProposalIds;
    /// The ledger's lists, read in place (none: empty).
    const LedgerEntryCache *cachedEntries = nullptr;
    const EntriesByDay *cachedGroupedByDay = nullptr;
    /// The shown ledger's cache, current with the store: the selected day and the day totals are
    /// read from it instead of from every entry. None while the ledger is hidden.
    const LedgerEntryCache *entryCache = nullptr;
};

/// Builds the ledger's snapshot and the lists it is made of, on the main thread.
namespace LedgerSnapshotBuilder {

/// At most this many entries of the selected day are listed.
inline constexpr int selectedDayEntryLimit = 500;

/// The person's entries of the workspace, latest start first; none without a workspace or user.
std::vector<TimeEntry *> entriesInScope(
    const ModelContext &context, const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);
/// The selected day's entries in scope, latest start first, at most `selectedDayEntryLimit`. The
/// scope test comes before the limit, so other accounts' entries kept in the store never crowd out
/// the person's own.
std::vector<TimeEntry *> fetchSelectedDayEntries(
    const ModelContext &context, const LedgerSnapshotInputs &inputs);
/// Each entry under the start of its start's day in `timeZone`, in input order.
/// Every grouped day, the nine days from six days ago to the day after tomorrow, and the selected
/// day, earliest first.
std::vector<TaskRunDaySummary> makeDaySummaries(
    const EntriesByDay &groups, const LedgerSnapshotInputs &inputs);
/// The selected day's events offered as proposals, latest start first.
QList<CalendarEventSnapshot> makeSelectedDayCalendarEvents(const LedgerSnapshotInputs &inputs);
std::vector<TrackingLedgerItem> makeCombinedLedgerItems(const std::vector<TimeEntry *> &entries,
    const QList<CalendarEventSnapshot> &events, const QDateTime &now);
TrackingLedgerSnapshot makeLedgerSnapshot(const ModelContext &context, const LedgerSnapshotInputs &inputs);

} // namespace LedgerSnapshotBuilder
