#pragma once

// A timer engine over a real store with a signed-in user and workspace, and helpers that add
// clients, projects, tasks and finished entries in or out of that scope.
#include "TimerFixture.h"
#include "app/shell/menubar/PopoverStateBridge.h"

struct MenuBarFixture : TimerFixture {
    const QUuid userId = QUuid::fromString(QStringLiteral("11111111-0000-4000-8000-000000000001"));
    const QUuid workspaceId = QUuid::fromString(QStringLiteral("22222222-0000-4000-8000-000000000002"));
    const QUuid otherId = QUuid::fromString(QStringLiteral("33333333-0000-4000-8000-000000000003"));
    PopoverStateBridge popoverState;

    TimerEngine &signedInEngine()
    {
        TimerEngine &e = makeEngine();
        e.setCurrentUserId(userId);
        e.setCurrentWorkspaceId(workspaceId);
        return e;
    }

    Client *addClient(const QString &name)
    {
        Client::Values values;
        values.name = name;
        values.workspaceId = workspaceId;
        Client *client = context().insert(Client::make(values));
        context().save(QStringLiteral("test client"));
        return client;
    }

    Project *addProject(const QString &name, Client *client = nullptr, std::optional<QUuid> workspace = {})
    {
        Project::Values values;
        values.name = name;
        values.client = client;
        values.workspaceId = workspace ? workspace : std::optional<QUuid>(workspaceId);
        Project *project = context().insert(Project::make(values));
        context().save(QStringLiteral("test project"));
        return project;
    }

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

    TaskItem *addScopedTask(const ScopedTask &wanted)
    {
        TaskItem::Values values;
        values.name = wanted.name;
        values.project = wanted.project;
        values.supabaseId = QUuid::createUuid();
        values.userId = wanted.user ? wanted.user : std::optional<QUuid>(userId);
        values.workspaceId = wanted.noWorkspace
            ? std::nullopt
            : (wanted.workspace ? wanted.workspace : std::optional<QUuid>(workspaceId));
        values.colorHex = wanted.colorHex;
        values.note = wanted.note;
        values.stageName = wanted.stageName;
        values.isArchived = wanted.archived;
        values.createdAt = clock.now().addDays(-2);
        values.lastUsedAt = clock.now().addSecs(-60 * wanted.usedMinutesAgo);
        TaskItem *task = context().insert(TaskItem::make(values));
        context().save(QStringLiteral("test task"));
        return task;
    }

    TimeEntry *addFinishedEntry(TaskItem *task, double seconds, qint64 startedMinutesAgo = 120,
        std::optional<QUuid> user = {}, std::optional<QUuid> workspace = {})
    {
        TimeEntry::Values values;
        values.task = task;
        values.startedAt = clock.now().addSecs(-60 * startedMinutesAgo);
        values.endedAt = values.startedAt.addMSecs(qint64(seconds * 1000));
        values.durationSeconds = seconds;
        values.userId = user ? user : std::optional<QUuid>(userId);
        values.workspaceId = workspace ? workspace : std::optional<QUuid>(workspaceId);
        TimeEntry *entry = context().insert(TimeEntry::make(values));
        context().save(QStringLiteral("test entry"));
        return entry;
    }
};
