#pragma once

#include "tracking/views/palette/CommandPaletteEntry.h"

#include <vector>

enum class CommandPaletteDrillDown { ExternalWork, Actions };

/// The subject of the action list.
struct CommandPaletteActionContext {
    enum class Kind { Task, RunningTask, ExternalWork };
    Kind kind = Kind::Task;
    ModelRef<TaskItem> task;
    std::optional<CommandPaletteExternalWorkItem> item;
};

/// What the last search found. Store objects by reference: a deleted one drops out when read.
struct CommandPaletteSearchResults {
    std::vector<ModelRef<TaskItem>> tasks;
    std::vector<ModelRef<Project>> projects;
    std::vector<ModelRef<Client>> clients;
    QList<CommandPaletteExternalWorkItem> externalWork;

    void clear() { *this = {}; }
};

/// The links between external and local projects, per provider.
struct CommandPaletteProjectLinks {
    QList<WorkManagementProjectLink> linear;
    QList<WorkManagementProjectLink> asana;
};

/// Everything the lists are built from, read afresh for each build.
struct CommandPaletteListInputs {
    QString searchText;
    std::optional<CommandPaletteDrillDown> drillDown;
    std::optional<CommandPaletteActionContext> actionContext;
    QList<SidebarItem> visibleItems;
    const CommandPaletteSearchResults *results = nullptr;
    TaskItem *runningTask = nullptr;
    QDateTime runningStartedAt;
    std::vector<TaskItem *> recentTasks;
    QList<CalendarEventSnapshot> upcomingEvents;
    /// Linear issues, then Asana issues, in the service's order.
    QList<CommandPaletteExternalWorkItem> allExternalWork;
    CommandPaletteProjectLinks links;
    /// Finds the local project with this backend id; empty when none.
    std::function<Project *(const QUuid &)> localProject;
};
