#pragma once

#include "TimerFixture.h"
#include "app/shell/sidebar/SidebarEnvironment.h"
#include "backend/AuthTestHarness.h"
#include "backend/BackendConnection.h"
#include "backend/ReleaseFlagService.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "sync/SyncScheduler.h"
#include "sync/timeentries/TimeEntrySyncService.h"

#include <memory>

/// One launch against the local backend as the sidebar meets it: the session, a timer engine
/// that uploads to the same backend, the release flags, and the environment built from them.
/// Ann owns "Northwind Studio"; Bo is a member of it.
struct SidebarFixture {
    static inline const QString releaseId = QStringLiteral("1.4.9-57");
    static inline const QString versionLabel = QStringLiteral("Velto 1.4.9 build 57");

    AuthTestHarness auth;
    TimerFixture timer;
    ReleaseFlagService flags {&auth.client(), &auth.clock()};
    ControllableNetworkReachability network {true};
    BackendConnection connection {&auth.client(), &auth.settings(), &auth.clock()};
    std::unique_ptr<TimeEntrySyncService> sync;
    /// No kind of its own: a test adds what waits.
    SyncScheduler scheduler {timer.clock};
    std::unique_ptr<SidebarEnvironment> environment;
    QStringList openedWindows;
    QString annId;
    QString boId;
    QString studioId;

    SidebarFixture()
    {
        annId = auth.createUser(QStringLiteral("ann@example.com"), QStringLiteral("password1"),
            QJsonObject {{QStringLiteral("full_name"), QStringLiteral("  ann Lee ")}});
        boId = auth.createUser(QStringLiteral("bo@example.com"));
        studioId = auth.createWorkspace(annId, QStringLiteral("Northwind Studio"));
        auth.addMember(studioId, boId, QStringLiteral("member"), QStringLiteral("2026-02-01T00:00:00.000Z"));
        timer.makeEngine();
        sync = std::make_unique<TimeEntrySyncService>(&auth.client(), &network);
        timer.engine->setTimeEntrySyncService(sync.get());
        SidebarEnvironment::Services services;
        services.authController = &auth.controller();
        services.timerEngine = timer.engine.get();
        services.releaseFlagService = &flags;
        services.settings = &auth.settings();
        services.notificationCenter = &timer.notifications;
        services.openWindow = [this](const QString &identifier) { openedWindows.append(identifier); };
        services.backendUrl = auth.backend().url();
        services.whatsNewRelease = {releaseId, versionLabel, QStringLiteral("sidebarPill")};
        services.syncScheduler = &scheduler;
        services.clock = &timer.clock;
        services.backendConnection = &connection;
        environment = std::make_unique<SidebarEnvironment>(services);
    }

    ~SidebarFixture()
    {
        environment.reset();
        timer.engine.reset();
        sync.reset();
    }

    /// Signs in and hands the user and workspace to the timer engine, as the application does.
    void signIn(const QString &email)
    {
        auth.signIn(email);
        timer.engine->setCurrentUserId(auth.controller().authState().userId());
        timer.engine->setCurrentWorkspaceId(auth.controller().workspaceId());
    }

    /// A model of the sidebar over this environment, as its view makes one.
    template <typename Model> std::unique_ptr<Model> model()
    {
        auto made = std::make_unique<Model>();
        made->setEnvironment(environment.get());
        return made;
    }

    /// A finished entry of the signed-in user waiting for upload.
    TimeEntry *addPending(const QString &note, int attempts = 0, std::optional<QString> error = std::nullopt)
    {
        TimeEntry::Values values;
        values.startedAt = timer.clock.now().addSecs(-3600);
        values.endedAt = timer.clock.now().addSecs(-1800);
        values.durationSeconds = 1800;
        values.note = note;
        values.userId = timer.engine->currentUserId();
        values.workspaceId = timer.engine->currentWorkspaceId();
        TimeEntry *entry = timer.context().insert(TimeEntry::make(values));
        entry->setNeedsSync(true);
        entry->setSyncAttempts(attempts);
        entry->setLastSyncError(error);
        timer.engine->save(QStringLiteral("test entry"));
        return entry;
    }
};
