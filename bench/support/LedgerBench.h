#pragma once

// What the ledger benchmarks share: a store of one user and workspace, one client and project,
// `taskCount` tasks and `entryCount` finished entries of 500 s, 630 s apart, most recent first
// (about 137 a day), and a timer engine signed in to that scope, ready for the screens to follow.
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QTemporaryDir>

#include <memory>
#include <vector>

/// Members in the order they are made (and unmade backwards): the folder, then what lives in it.
struct LedgerBench {
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(17, 0), QTimeZone::utc())};
    NotificationCenter notifications;
    const QUuid user = QUuid::createUuid();
    const QUuid workspace = QUuid::createUuid();
    std::unique_ptr<ModelContainer> container;
    std::vector<TaskItem *> tasks;
    std::unique_ptr<TimerEngine> engine;

    /// `onDisk`: a store file in a temporary folder, so saves cost what they cost a person.
    LedgerBench(int taskCount, int entryCount, bool onDisk)
        : container(ModelContainer::open(onDisk
                ? StoreConfiguration::file(dir.filePath(QStringLiteral("bench.store")))
                : StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, SyncTombstone>()))
    {
        ModelContext &store = context();
        Client *client
            = store.insert(Client::make({.workspaceId = workspace, .name = QStringLiteral("Harbor")}));
        Project *project = store.insert(
            Project::make({.workspaceId = workspace, .name = QStringLiteral("Website"), .client = client}));
        for (int i = 0; i < taskCount; ++i)
            tasks.push_back(store.insert(TaskItem::make({.workspaceId = workspace,
                .userId = user,
                .name = QStringLiteral("Task %1").arg(i),
                .project = project})));
        for (int i = 0; i < entryCount; ++i) {
            TimeEntry::Values values;
            values.startedAt = clock.now().addSecs(-qint64(i) * 630 - 600);
            values.endedAt = values.startedAt.addSecs(500);
            values.durationSeconds = 500;
            values.task = tasks[size_t(i % taskCount)];
            values.userId = user;
            values.workspaceId = workspace;
            store.insert(TimeEntry::make(values));
        }
        store.save(QStringLiteral("bench fixture"));

        TimerEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.notifications = &notifications;
        engine = std::make_unique<TimerEngine>(store, environment);
        engine->setCurrentUserId(user);
        engine->setCurrentWorkspaceId(workspace);
    }

    ModelContext &context() { return container->mainContext(); }
};
