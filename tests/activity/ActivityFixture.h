#pragma once

#include "EventLoopWaits.h"
#include "activity/ActivityContextService.h"
#include "app/StoreModels.h"
#include "models/ActivityCategory.h"
#include "models/ActivityRule.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/frontmost/ControllableFrontmostLayer.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/activity/ActivityQueries.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

/// A capture service over a real in-memory store, with the test clock, the controllable window
/// layer and a signed-in user in one workspace.
struct ActivityFixture {
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc())};
    ControllableFrontmostLayer layer;
    std::unique_ptr<ModelContainer> container
        = ModelContainer::open(StoreConfiguration::memory(), storeModelTypes());
    QUuid userId = QUuid::createUuid();
    QUuid workspaceId = QUuid::createUuid();
    std::unique_ptr<ActivityContextService> service;

    ModelContext &context() { return container->mainContext(); }

    ActivityContextService &makeService(bool captureOn = true)
    {
        settings.setValue(QStringLiteral("activityContextEnabled"), captureOn);
        service = std::make_unique<ActivityContextService>(context(), &layer, &settings, &clock);
        service->setScope(userId, workspaceId);
        return *service;
    }

    TaskItem *addTask(const QString &name, Project *project = nullptr, double hoursAgo = 30)
    {
        TaskItem *task = context().insert(TaskItem::make({.supabaseId = QUuid::createUuid(),
            .workspaceId = workspaceId,
            .userId = userId,
            .name = name,
            .lastUsedAt = clock.now().addSecs(qint64(-hoursAgo * 3600)),
            .project = project}));
        context().save(QStringLiteral("test task"));
        return task;
    }

    TimeEntry *runningEntry(TaskItem *task = nullptr)
    {
        TimeEntry *entry = context().insert(TimeEntry::make(
            {.startedAt = clock.now(), .task = task, .userId = userId, .workspaceId = workspaceId}));
        context().save(QStringLiteral("test entry"));
        return entry;
    }

    ActivityRule *addRule(
        ActivityRuleMatchKind kind, const QString &pattern, ActivityRule::Values values = {})
    {
        values.matchKind = kind;
        values.pattern = pattern;
        if (!values.userId)
            values.userId = userId;
        if (!values.workspaceId)
            values.workspaceId = workspaceId;
        ActivityRule *rule = context().insert(ActivityRule::make(std::move(values)));
        context().save(QStringLiteral("test rule"));
        return rule;
    }

    ActivityCategory *addCategory(const QString &name, std::optional<QString> systemKey = std::nullopt)
    {
        ActivityCategory *category = context().insert(ActivityCategory::make({.userId = userId,
            .workspaceId = workspaceId,
            .name = name,
            .colorHex = QStringLiteral("#123456"),
            .systemKeyRaw = std::move(systemKey),
            .createdAt = clock.now(),
            .updatedAt = clock.now()}));
        context().save(QStringLiteral("test category"));
        return category;
    }

    void show(const QString &desktopId, const QString &appName, std::optional<QString> title = std::nullopt,
        bool activate = true)
    {
        layer.setWindow(FrontmostWindow {appName, desktopId, std::move(title), std::nullopt}, activate);
    }

    std::vector<ActivitySession *> sessions()
    {
        return context().fetch<ActivitySession>(activityWhere<ActivitySession>(
            {}, {SortDescriptor<ActivitySession>::by(&ActivitySession::createdAt)}));
    }

    /// Lets wall and monotonic time pass and the event loop run what became due.
    void advance(double seconds)
    {
        clock.advance(qint64(seconds * 1000.0));
        settle();
    }

    static void settle() { EventLoopWaits::runDueEvents(5); }
};
