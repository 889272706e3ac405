#pragma once

#include "calendar/CalendarEventSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <vector>

class TimeEntry;

/// The orders of the ledger's lists. Every one is a stable sort on a single key, so equal
/// elements keep the order they were handed over in.
namespace LedgerOrderings {

/// By `startedAt`, latest first.
void sortEntriesLatestFirst(std::vector<TimeEntry *> &entries);
/// By `startDate`, latest first.
void sortEventsLatestFirst(QList<CalendarEventSnapshot> &events);
/// Earliest first.
void sortDays(std::vector<QDateTime> &days);
/// Drops every entry with `id`; the others keep their order.
void removeEntry(std::vector<TimeEntry *> &entries, const QUuid &id);

} // namespace LedgerOrderings
