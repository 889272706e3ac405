#pragma once

// The task list as the Tracking screen meets it: a session against the local backend, a timer
// engine over a real store, and helpers that add the signed-in user's tasks and entries.
#include "TimerFixture.h"
#include "backend/AuthTestHarness.h"
#include "tracking/views/tasklist/TaskListModel.h"

#include <memory>

struct TaskListFixture {
    AuthTestHarness auth;
    TimerFixture timer;
    QString annId;
    QString studioId;
    std::unique_ptr<TaskListModel> model;

    /// `onDisk`: the store is a file, which reopenAsALaunch() reads again as a launch does.
    explicit TaskListFixture(bool onDisk = false)
    {
        annId = auth.createUser(QStringLiteral("ann@example.com"));
        studioId = auth.createWorkspace(annId, QStringLiteral("Northwind Studio"));
        if (onDisk)
            timer.openStore(true);
        timer.makeEngine();
        model = std::make_unique<TaskListModel>(timer.engine.get(), &auth.controller());
    }

    /// Quits and opens the store file again in a launch's two phases, with a new engine and list:
    /// the entries of the last weeks first, the older ones on a reading thread, taken in on a later
    /// turn of the event loop.
    void reopenAsALaunch()
    {
        model.reset();
        timer.quit();
        timer.openStoreAsALaunch();
        timer.makeEngine();
        timer.engine->setCurrentUserId(auth.controller().authState().userId());
        timer.engine->setCurrentWorkspaceId(auth.controller().workspaceId());
        model = std::make_unique<TaskListModel>(timer.engine.get(), &auth.controller());
    }

    ~TaskListFixture()
    {
        model.reset();
        timer.engine.reset();
    }

    QUuid userId() const { return QUuid::fromString(annId); }
    QUuid workspaceId() const { return QUuid::fromString(studioId); }

    /// Signs Ann in and hands her scope to the engine, as the application does.
    void signIn()
    {
        auth.signIn(QStringLiteral("ann@example.com"));
        timer.engine->setCurrentUserId(auth.controller().authState().userId());
        timer.engine->setCurrentWorkspaceId(auth.controller().workspaceId());
    }

    struct Task {
        QString name;
        qint64 usedMinutesAgo = 0; ///< 0: never used (lastUsedAt is its creation)
        bool synced = true;
        std::optional<QUuid> user; ///< Ann when left out
        std::optional<QUuid> workspace; ///< the studio when left out
        std::optional<QString> note;
        Project *project = nullptr;
        bool archived = false;
    };

    TaskItem *addTask(const Task &wanted)
    {
        TaskItem::Values values;
        values.name = wanted.name;
        values.project = wanted.project;
        values.note = wanted.note;
        values.isArchived = wanted.archived;
        values.supabaseId = wanted.synced ? std::optional<QUuid>(QUuid::createUuid()) : std::nullopt;
        values.userId = wanted.user ? wanted.user : std::optional<QUuid>(userId());
        values.workspaceId = wanted.workspace ? wanted.workspace : std::optional<QUuid>(workspaceId());
        values.createdAt = timer.clock.now().addDays(-30);
        values.lastUsedAt = wanted.usedMinutesAgo > 0 ? timer.clock.now().addSecs(-60 * wanted.usedMinutesAgo)
                                                      : *values.createdAt;
        TaskItem *task = timer.context().insert(TaskItem::make(values));
        timer.context().save(QStringLiteral("test task"));
        return task;
    }

    TimeEntry *addEntry(TaskItem *task, qint64 startedMinutesAgo, double seconds = 600,
        std::optional<QUuid> user = std::nullopt)
    {
        TimeEntry::Values values;
        values.task = task;
        values.startedAt = timer.clock.now().addSecs(-60 * startedMinutesAgo);
        values.endedAt = values.startedAt.addMSecs(qint64(seconds * 1000));
        values.durationSeconds = seconds;
        values.userId = user ? user : std::optional<QUuid>(userId());
        values.workspaceId = workspaceId();
        TimeEntry *entry = timer.context().insert(TimeEntry::make(values));
        timer.context().save(QStringLiteral("test entry"));
        return entry;
    }

    QStringList displayedNames() const
    {
        QStringList names;
        for (const ModelRef<TaskItem> &task : model->displayedTasks())
            names.append(task.get() ? task.get()->name() : QStringLiteral("<gone>"));
        return names;
    }
};
