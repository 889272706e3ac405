#pragma once

#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelRef.h"
#include "tracking/views/palette/CommandPaletteExternalWorkItem.h"

#include <QUrl>

/// One action of the palette's action list. Tasks and projects are held by reference and id: a
/// deleted one reads as null and its action does nothing.
struct CommandPaletteActionEntry {
    enum class Kind {
        StartTask,
        StopTimer,
        OpenTaskExternal,
        CopyTaskExternalURL,
        FindExternalWork,
        StartExternalWork,
        ImportExternalWork,
        OpenExternalWork,
        CopyExternalWorkURL,
        LinkExternalProject,
        OpenVeltoProject,
    };

    Kind kind = Kind::StartTask;
    ModelRef<TaskItem> task;
    QUuid taskId;
    ModelRef<Project> project;
    QUuid projectId;
    std::optional<CommandPaletteExternalWorkItem> item;
    WorkManagementProvider provider = WorkManagementProvider::Linear;
    QUrl url;
    bool startTimer = false;

    static CommandPaletteActionEntry forTask(Kind kind, TaskItem &task);
    static CommandPaletteActionEntry taskLink(
        Kind kind, TaskItem &task, WorkManagementProvider provider, const QUrl &url);
    static CommandPaletteActionEntry forItem(
        Kind kind, const CommandPaletteExternalWorkItem &item, const QUrl &url = {});
    static CommandPaletteActionEntry link(const CommandPaletteExternalWorkItem &item, bool startTimer);
    static CommandPaletteActionEntry openProject(Project &project);

    QString id() const;
    QString title() const;
    std::optional<QString> subtitle() const;
    QString icon() const;
    /// A colour name of the palette ("green", "purple", "pink", "blue", "accent") or a hex text.
    QString tint() const;

    /// "Client · Project", or the project's name alone without a client.
    static QString projectPath(const Project &project);
    static QString providerTint(WorkManagementProvider provider);
};
