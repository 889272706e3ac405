#pragma once

#include "calendar/CalendarEventSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QUuid>

#include <vector>

class Project;
class TaskItem;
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
/// By `lastUsedAt`, most recent first.
void sortTasksByLastUsed(std::vector<TaskItem *> &tasks);
/// "<client> / <project>", or the project's name alone without a client.
QString projectLabel(const Project &project);
/// By `projectLabel`, ascending, case-insensitively in the person's locale.
void sortProjectsByLabel(std::vector<Project *> &projects);
/// Drops every entry with `id`; the others keep their order.
void removeEntry(std::vector<TimeEntry *> &entries, const QUuid &id);

} // namespace LedgerOrderings
