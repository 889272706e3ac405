#pragma once

#include "ActivityFixture.h"
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"

#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/SessionScope.h"
#include "sync/activity/ActivityRuleSyncService.h"
#include "sync/activity/ActivitySessionSyncService.h"

#include <memory>

/// One computer of a person's: its store, its settings, its client signed in and the two sync services.
struct ActivitySyncDevice {
    ActivityFixture f;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<ActivityRuleSyncService> rules;
    std::unique_ptr<ActivitySessionSyncService> sessions;
    SessionScope scope;

    ActivitySyncDevice(
        LocalBackendFixture &backend, const QUuid &userId, const QUuid &workspaceId, const QString &email)
    {
        f.userId = userId;
        f.workspaceId = workspaceId;
        client = std::make_unique<SupabaseClient>(
            backend.backend().url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        awaitBlocking(client->auth().signInWithPassword(email, QStringLiteral("password1")));
        rules = std::make_unique<ActivityRuleSyncService>(*client, f.context(), f.clock, &f.settings);
        sessions = std::make_unique<ActivitySessionSyncService>(f.context(), *client, &f.settings, f.clock);
        scope = SessionScope(userId, workspaceId);
        rules->setSessionScope(scope);
    }
    void share(bool raw, bool summaries = false)
    {
        f.settings.setValue(QStringLiteral("activityLocalOnlyMode"), !raw);
        f.settings.setValue(QStringLiteral("activityShareSummaries"), summaries);
    }
    void syncRules() { awaitBlocking(rules->sync()); }
    /// A sync of the sessions past the repeat guard of the one before.
    void syncSessions()
    {
        f.clock.advance(ActivitySessionSyncService::minimumSyncIntervalMs + 1000);
        awaitBlocking(sessions->sync(f.userId, f.workspaceId));
    }
    ActivityRule *rule(const QUuid &id) { return f.context().find<ActivityRule>(id); }
    ActivitySession *session(const QUuid &id) { return f.context().find<ActivitySession>(id); }
    /// A finished session of `seconds` that began `agoSeconds` before now.
    ActivitySession *addSession(
        qint64 agoSeconds, qint64 seconds, ActivityWorkType type = ActivityWorkType::Design)
    {
        const QDateTime now = f.clock.now();
        ActivitySession *s = f.context().insert(ActivitySession::make({.userId = f.userId,
            .workspaceId = f.workspaceId,
            .startedAt = now.addSecs(-agoSeconds),
            .endedAt = now.addSecs(-agoSeconds + seconds),
            .appName = QStringLiteral("App"),
            .bundleIdentifier = QStringLiteral("org.app"),
            .workType = type,
            .createdAt = now,
            .updatedAt = now}));
        f.context().save(QStringLiteral("test session"));
        return s;
    }
};
