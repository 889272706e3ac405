#pragma once

#include "tracking/views/palette/CommandPaletteState.h"

class CalendarService;
class ModelContext;
class TimerEngine;

/// The palette's lists: the starting list, the search results and which list shows.
namespace CommandPaletteLists {

inline constexpr qsizetype recentTaskLimit = 5;
inline constexpr qsizetype upcomingEventLimit = 3;

/// The list for the current screen, sections included.
CommandPaletteEntries entries(const CommandPaletteListInputs &in);
CommandPaletteEntries defaultEntries(const CommandPaletteListInputs &in);
CommandPaletteEntries searchEntries(const CommandPaletteListInputs &in);

/// The visible sections that answer `searchText`, best first, ties in sidebar order.
QList<SidebarItem> matchingNavigationItems(const QList<SidebarItem> &visibleItems, const QString &searchText);
int navigationScore(SidebarItem item, const QString &query);

/// The task of the running entry, with the entry's start; none while nothing runs.
std::pair<TaskItem *, QDateTime> runningTask(const TimerEngine &engine);
/// Up to five tasks by last use, after leaving out archived, out-of-scope and running ones.
std::vector<TaskItem *> recentTasks(const ModelContext &context, const std::optional<QUuid> &workspaceId,
    const std::optional<QUuid> &userId, const std::optional<QUuid> &runningTaskId);
/// Today's events that have not ended, earliest start first, at most three.
QList<CalendarEventSnapshot> upcomingCalendarEvents(
    bool enabled, const CalendarService &calendar, const QDateTime &now);

} // namespace CommandPaletteLists
