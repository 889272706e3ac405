#pragma once

// One launch against the local backend as the summary strip meets it: Ann owns the studio and Bo
// is a member; the given one is signed in, with a timer engine that uploads to the same backend.
#include "TimerFixture.h"
#include "backend/AuthTestHarness.h"
#include "platform/reachability/ControllableNetworkReachability.h"
#include "sync/timeentries/TimeEntrySyncService.h"
#include "tracking/views/summary/SummaryModel.h"

#include <memory>

struct SummaryLaunch {
    AuthTestHarness auth;
    TimerFixture timer;
    ControllableNetworkReachability network {true};
    std::unique_ptr<TimeEntrySyncService> sync;
    std::unique_ptr<SummaryModel> summary;

    explicit SummaryLaunch(const QString &role)
    {
        const QString annId = auth.createUser(QStringLiteral("ann@example.com"));
        const QString boId = auth.createUser(QStringLiteral("bo@example.com"));
        const QString studioId = auth.createWorkspace(annId, QStringLiteral("Northwind Studio"));
        auth.addMember(studioId, boId, QStringLiteral("member"), QStringLiteral("2026-02-01T00:00:00.000Z"));
        timer.makeEngine();
        sync = std::make_unique<TimeEntrySyncService>(&auth.client(), &network);
        timer.engine->setTimeEntrySyncService(sync.get());
        auth.signIn(role == QStringLiteral("owner") ? QStringLiteral("ann@example.com")
                                                    : QStringLiteral("bo@example.com"));
        timer.engine->setCurrentUserId(auth.controller().authState().userId());
        timer.engine->setCurrentWorkspaceId(auth.controller().workspaceId());
        summary = std::make_unique<SummaryModel>(timer.engine.get(), &auth.controller());
    }

    ~SummaryLaunch()
    {
        summary.reset();
        timer.engine.reset();
        sync.reset();
    }

    /// A finished hour of the signed-in user, started two hours ago, waiting for upload.
    TimeEntry *addPendingHour()
    {
        TimeEntry::Values values;
        values.startedAt = timer.clock.now().addSecs(-7200);
        values.endedAt = values.startedAt.addSecs(3600);
        values.durationSeconds = 3600;
        values.userId = timer.engine->currentUserId();
        values.workspaceId = timer.engine->currentWorkspaceId();
        TimeEntry *entry = timer.context().insert(TimeEntry::make(values));
        entry->setNeedsSync(true);
        timer.engine->save(QStringLiteral("test entry"));
        return entry;
    }

    QString todayText() const
    {
        return summary->cards().first().toMap().value(QStringLiteral("totalText")).toString();
    }
};
