#pragma once

#include "sync/SessionScope.h"
#include "timer/TimerEnvironment.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class ModelContext;
class TimeEntrySyncService;
class TimerActivityCapture;
class TimerSettings;

/// What the timer's collaborators share: the store, the platform services (clock, settings,
/// notifications) and the signed-in scope with its sync service. The engine owns it and keeps the
/// scope current; the collaborators read it, know only the peers they were given and never reach
/// the engine.
class TimerCore {
public:
    TimerCore(ModelContext &context, const TimerEnvironment &environment);
    TimerCore(const TimerCore &) = delete;
    TimerCore &operator=(const TimerCore &) = delete;

    /// A stop that is not forced and comes sooner than this after the start is ignored.
    static constexpr double immediateStopGuardThreshold = 1.25;
    static inline const QString activeTimerReason = QStringLiteral("Active timer");
    static inline const QString staleCapMessage
        = QStringLiteral("Timer was capped automatically because it looked stale when a new task started.");
    /// The start of time for "never": the totals and throttles begin here.
    static QDateTime distantPast();

    ModelContext &modelContext() const { return m_context; }
    const TimerEnvironment &environment() const { return m_environment; }
    TimerSettings settings() const;
    QDateTime now() const;
    /// The server's clock minus this device's, measured from the backend's answers; 0 without one.
    qint64 serverClockOffsetMs() const;

    // The signed-in scope
    /// Every asynchronous path captures it and drops its result once a newer scope replaced it.
    const SessionScope &sessionScope() const { return m_scope; }
    const std::optional<QUuid> &currentUserId() const { return m_currentUserId; }
    const std::optional<QUuid> &currentWorkspaceId() const { return m_currentWorkspaceId; }
    TimeEntrySyncService *timeEntrySyncService() const;
    TimerActivityCapture *activityCapture() const { return m_activityCapture; }

    /// Writes the store through the running timer's queue; a failure is logged with the reason.
    void save(const QString &reason);
    /// Tells the app's views that entries around `date` changed.
    void postTimeEntriesChanged(const QDateTime &date);
    /// The live-activity hook; this platform has none.
    void reconcileLiveActivity() const;

private:
    // The engine hands over the scope and the services, and installs the writer once.
    friend class TimerEngine;

    ModelContext &m_context;
    TimerEnvironment m_environment;
    QPointer<TimeEntrySyncService> m_syncService;
    TimerActivityCapture *m_activityCapture = nullptr;
    std::optional<QUuid> m_currentUserId;
    std::optional<QUuid> m_currentWorkspaceId;
    SessionScope m_scope;
    std::function<void(const QString &)> m_write;
};
