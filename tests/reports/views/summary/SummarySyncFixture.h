#pragma once

// The Summary screen beside a timer engine that uploads to the local backend: Ann owns "Northwind
// Studio", Bo is a member of it, one of them is signed in. Another device of a user writes rows
// straight through the backend. The engine's clock is the screen's: Wednesday 4 March 2026, UTC.
#include "AwaitBlocking.h"
#include "TimeEntrySyncTestBackend.h"
#include "TimerFixture.h"
#include "backend/AuthTestHarness.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/UuidText.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "reports/views/summary/SummarySyncCheck.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "sync/timeentries/TimeEntryUpsertParameters.h"

#include <QTest>

#include <memory>

struct SummarySyncFixture {
    static inline const QString annEmail = QStringLiteral("ann@example.com");
    static inline const QString boEmail = QStringLiteral("bo@example.com");

    AuthTestHarness auth;
    TimerFixture timer;
    ControllableNetworkReachability network {true};
    std::unique_ptr<TimeEntrySyncService> sync;
    QUuid annId;
    QUuid boId;
    QUuid studioId;
    QUuid userId;
    TaskItem *task = nullptr;

    explicit SummarySyncFixture(const QString &email = annEmail)
    {
        annId = QUuid::fromString(auth.createUser(annEmail));
        boId = QUuid::fromString(auth.createUser(boEmail));
        studioId = QUuid::fromString(
            auth.createWorkspace(annId.toString(QUuid::WithoutBraces), QStringLiteral("Northwind Studio")));
        auth.addMember(studioId.toString(QUuid::WithoutBraces), boId.toString(QUuid::WithoutBraces),
            QStringLiteral("member"), QStringLiteral("2026-02-01T00:00:00.000Z"));
        auth.signIn(email);
        userId = email == annEmail ? annId : boId;
        timer.openStore();
        sync = std::make_unique<TimeEntrySyncService>(&auth.client(), &network);
        TimerEngine &engine = timer.makeEngine();
        engine.setTimeEntrySyncService(sync.get());
        engine.setCurrentUserId(userId);
        engine.setCurrentWorkspaceId(studioId);
        Project *project = context().insert(
            Project::make({.workspaceId = studioId, .name = QStringLiteral("Website Redesign")}));
        task = context().insert(TaskItem::make({.workspaceId = studioId,
            .userId = userId,
            .name = QStringLiteral("Homepage layout"),
            .project = project}));
        // Not waiting for its own upload: entries of a task still to go up stay queued after theirs.
        task->setNeedsSync(false);
        context().save(QStringLiteral("fixture"));
    }

    ModelContext &context() { return timer.context(); }
    TimerEngine &engine() { return *timer.engine; }

    SummaryWorkspaceModel::Services services()
    {
        SummaryWorkspaceModel::Services services {&context(), &auth.controller(), &timer.settings,
            &timer.clock, &timer.notifications, QTimeZone::utc(),
            QLocale(QLocale::English, QLocale::UnitedStates)};
        services.timer = &engine();
        services.entryRows = LedgerEntryRowModel::maker(timer.clock);
        return services;
    }

    /// A screen that came on screen, loaded its period and settled its server total.
    std::unique_ptr<SummaryWorkspaceModel> shownScreen()
    {
        auto screen = std::make_unique<SummaryWorkspaceModel>(services());
        screen->screenShown();
        if (!QTest::qWaitFor([&] { return screen->hasLoadedOnce() && settled(*screen); }, 5000))
            return nullptr;
        return screen;
    }

    static bool settled(const SummaryWorkspaceModel &screen)
    {
        const SummarySyncCheck &check = *screen.syncCheck();
        return !check.isFetching() && (check.canShowBanner() || !check.serverPeriodTotal());
    }

    /// Midnight UTC `daysAgo` days before the clock's today, plus `hour` hours.
    QDateTime day(int daysAgo, double hour = 9)
    {
        const QDateTime midnight(timer.clock.now().date().addDays(-daysAgo), QTime(0, 0), QTimeZone::utc());
        return midnight.addMSecs(qint64(hour * 3600 * 1000));
    }

    /// A finished entry of `hours`, waiting for its upload, saved.
    TimeEntry *track(const QDateTime &start, double hours, std::optional<QUuid> user = std::nullopt,
        std::optional<QUuid> id = std::nullopt)
    {
        TimeEntry *entry = context().insert(TimeEntry::make({.id = id.value_or(QUuid::createUuid()),
            .startedAt = start,
            .endedAt = start.addMSecs(qint64(hours * 3600 * 1000)),
            // On the engine's clock: a later stamp reads as a change made during the upload.
            .createdAt = timer.clock.now(),
            .updatedAt = timer.clock.now(),
            .durationSeconds = hours * 3600,
            .task = task,
            .userId = user.value_or(userId),
            .workspaceId = studioId}));
        entry->setNeedsSync(true);
        context().save(QStringLiteral("fixture"));
        return entry;
    }

    /// The same, uploaded.
    TimeEntry *trackUploaded(const QDateTime &start, double hours)
    {
        TimeEntry *entry = track(start, hours);
        const std::optional<QString> failure
            = awaitBlocking(engine().pushAndSave(ModelRef<TimeEntry>(entry)));
        if (failure || entry->needsSync())
            qFatal("the upload failed: %s (pending %d)", qPrintable(failure.value_or(QString())),
                entry->needsSync());
        return entry;
    }

    /// Another device of the signed-in user writes the row as it sees it.
    void otherDeviceWrites(const QUuid &id, const QDateTime &start, const QDateTime &end)
    {
        QJsonObject p = TimeEntrySyncTestBackend::rowParameters(id, userId, start, end);
        p.insert(QStringLiteral("p_workspace_id"), UuidText::upper(studioId));
        p.insert(QStringLiteral("p_duration_seconds"),
            TimeEntryUpsertParameters::realNumberText(double(start.secsTo(end))));
        TimeEntrySyncTestBackend::upsertRow(auth.client(), p);
    }

    void otherDeviceDeletes(const QUuid &id)
    {
        awaitBlocking(auth.client()
                          .from(QStringLiteral("time_entries"))
                          .eq(QStringLiteral("id"), id)
                          .remove()
                          .execute());
    }

    std::optional<RemoteTimeEntryRow> serverRow(const QUuid &id)
    {
        return awaitBlocking(sync->fetchEntry(id));
    }
};
