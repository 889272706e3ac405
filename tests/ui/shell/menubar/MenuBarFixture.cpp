#include "MenuBarFixture.h"

TimerEngine &MenuBarFixture::signedInEngine()
{
    TimerEngine &e = makeEngine();
    e.setCurrentUserId(userId);
    e.setCurrentWorkspaceId(workspaceId);
    return e;
}

Client *MenuBarFixture::addClient(const QString &name)
{
    Client::Values values;
    values.name = name;
    values.workspaceId = workspaceId;
    Client *client = context().insert(Client::make(values));
    context().save(QStringLiteral("test client"));
    return client;
}

Project *MenuBarFixture::addProject(const QString &name, Client *client, std::optional<QUuid> workspace)
{
    Project::Values values;
    values.name = name;
    values.client = client;
    values.workspaceId = workspace ? workspace : std::optional<QUuid>(workspaceId);
    Project *project = context().insert(Project::make(values));
    context().save(QStringLiteral("test project"));
    return project;
}

TaskItem *MenuBarFixture::addScopedTask(const ScopedTask &wanted)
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

TimeEntry *MenuBarFixture::addFinishedEntry(TaskItem *task, double seconds, qint64 startedMinutesAgo,
    std::optional<QUuid> user, std::optional<QUuid> workspace)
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
