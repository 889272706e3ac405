#pragma once

// A timer engine over a real store with a signed-in user and workspace, and helpers that add
// clients, projects, tasks and finished entries in or out of that scope.
#include "TimerFixture.h"
#include "ui/shell/menubar/PopoverStateBridge.h"

struct MenuBarFixture : TimerFixture {
    const QUuid userId = QUuid::fromString(QStringLiteral("11111111-0000-4000-8000-000000000001"));
    const QUuid workspaceId = QUuid::fromString(QStringLiteral("22222222-0000-4000-8000-000000000002"));
    const QUuid otherId = QUuid::fromString(QStringLiteral("33333333-0000-4000-8000-000000000003"));
    PopoverStateBridge popoverState;

    TimerEngine &signedInEngine();

    Client *addClient(const QString &name);

    Project *addProject(const QString &name, Client *client = nullptr, std::optional<QUuid> workspace = {});

    struct ScopedTask {
        QString name;
        Project *project = nullptr;
        qint64 usedMinutesAgo = 60;
        std::optional<QUuid> user;
        std::optional<QUuid> workspace;
        bool noWorkspace = false;
        std::optional<QString> colorHex;
        std::optional<QString> note;
        std::optional<QString> stageName;
        bool archived = false;
    };

    TaskItem *addScopedTask(const ScopedTask &wanted);

    TimeEntry *addFinishedEntry(TaskItem *task, double seconds, qint64 startedMinutesAgo = 120,
        std::optional<QUuid> user = {}, std::optional<QUuid> workspace = {});
};
