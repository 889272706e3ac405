#pragma once

#include "tracking/views/palette/CommandPaletteState.h"

#include <QTimeZone>

/// External work in the palette: ranking items against a query, the drill-down list and the
/// link of an item's project to a local one.
namespace CommandPaletteExternalWork {

inline constexpr qsizetype drillDownLimit = 25;
inline constexpr qsizetype searchLimit = 6;

/// The items for `query`, best first, at most `limit`.
QList<CommandPaletteExternalWorkItem> matchingItems(const QList<CommandPaletteExternalWorkItem> &candidates,
    const QString &query, qsizetype limit, const QTimeZone &zone = QTimeZone::systemTimeZone());
/// The drill-down list: "Asana (n)" then "Linear (n)", or the lone "External Work" header.
CommandPaletteEntries externalWorkEntries(const QList<CommandPaletteExternalWorkItem> &candidates,
    const QString &query, const QTimeZone &zone = QTimeZone::systemTimeZone());
/// The item's score for a non-empty query search key; 0 for no match.
int searchScore(const CommandPaletteExternalWorkItem &item, const QString &queryKey);
std::optional<WorkManagementProjectLink> projectLink(
    const CommandPaletteExternalWorkItem &item, const CommandPaletteProjectLinks &links);

} // namespace CommandPaletteExternalWork
