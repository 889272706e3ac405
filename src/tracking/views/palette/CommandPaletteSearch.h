#pragma once

#include "tracking/views/palette/CommandPaletteState.h"

class ModelContext;

/// The typed-query search: tasks, projects and clients of the store and external work.
namespace CommandPaletteSearch {

inline constexpr qsizetype taskLimit = 8;
inline constexpr qsizetype projectLimit = 5;
inline constexpr qsizetype clientLimit = 5;

struct Inputs {
    std::optional<QUuid> workspaceId;
    /// The signed-in user; none finds no task.
    std::optional<QUuid> userId;
    QList<SidebarItem> visibleItems;
    bool externalWorkPickerOn = true;
    QList<CommandPaletteExternalWorkItem> allExternalWork;
};

/// The four result lists for a trimmed, non-empty query.
CommandPaletteSearchResults perform(const QString &query, const ModelContext &context, const Inputs &in);
/// A single word that names a visible section: such a query does not search external work.
bool queryNamesVisibleNavigationItem(const QString &query, const QList<SidebarItem> &visibleItems);

} // namespace CommandPaletteSearch
