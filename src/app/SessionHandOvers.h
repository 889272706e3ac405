#pragma once

#include "activity/ActivityContextService.h"
#include "sync/SessionScope.h"
#include "sync/preferences/UserPreferencesSyncService.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <optional>

class AuthController;
class TimerEngine;

/// Hands the signed-in user and the current workspace to the services that follow them: on
/// each appearance of the main window, after the launch-time session restore, and when either
/// changes. A change is a new value, not every step of a sign-in that keeps the same one. Each
/// new pair of values is a new scope; the one before is retired, so every result still on its
/// way for it is dropped.
class SessionHandOvers : public QObject {
    Q_OBJECT
public:
    /// Totals after a sign-in are fetched even when fresh, but not twice within this many seconds.
    static constexpr double totalsMinimumInterval = 10;

    SessionHandOvers(AuthController *auth, TimerEngine *timer, QObject *parent = nullptr);

    /// The hand-over of the main window's appearance.
    void handOverOnAppearance();
    /// The launch-time restore of the stored session, then the user refresh and the hand-overs.
    QCoro::Task<> followUpLaunch();

    std::optional<QUuid> signedInUserId() const;
    /// The scope of the current user and workspace: the services started on a screen (the AI
    /// report sync) take it, and follow scopeHandedOver.
    const SessionScope &scope() const { return m_scope; }

    /// The person's preferences are fetched before the totals, at launch and on a change of user.
    void setUserPreferencesSync(UserPreferencesSyncService *preferences) { m_preferences = preferences; }

    /// Activity capture and its syncs follow every hand-over: the rule sync, then the session upload.
    void setActivityCapture(ActivityContextService *capture, ActivityRuleSyncService *rules,
        ActivitySessionSyncService *sessions);

Q_SIGNALS:
    /// The launch-time session restore ended, with or without a session.
    void initialRestoreCompleted();
    /// A new pair of user and workspace was handed over in this scope; the one before is retired.
    void scopeHandedOver(const SessionScope &scope);

private:
    /// Hands the pair over in its scope: the current one for the same values, else a new one.
    void handOver(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);
    void handleSignedInUserChange(std::optional<QUuid> userId);
    void handleWorkspaceChange(std::optional<QUuid> workspaceId);
    void handOverToActivity();
    /// Starts the sync for the current scope once every row of the store is here.
    void startSync();
    /// Fetches the person's preferences; the outcome stays with the service.
    QCoro::Task<> fetchPreferences(std::optional<QUuid> userId);

    AuthController *m_auth;
    TimerEngine *m_timer;
    std::optional<QUuid> m_userId;
    std::optional<QUuid> m_workspaceId;
    SessionScope m_scope;
    bool m_syncStartQueued = false;
    QPointer<UserPreferencesSyncService> m_preferences;
    QPointer<ActivityContextService> m_activityCapture;
    QPointer<ActivityRuleSyncService> m_activityRules;
    QPointer<ActivitySessionSyncService> m_activitySessions;
};
