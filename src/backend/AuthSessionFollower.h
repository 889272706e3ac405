#pragma once

#include "platform/foundation/CancellationToken.h"
#include "platform/supabase/AuthSession.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

struct AuthCore;
class AuthWatchdog;
class BackendConnection;
class SessionWorkspaces;

/// The session with the backend: restored at launch (the stored user works on while the backend
/// is out of reach and is checked again later), followed through the backend's authentication
/// events and refreshes, and the sequence that follows every sign-in. Writes the shared state.
class AuthSessionFollower : public QObject {
public:
    /// `core`, `watchdog` and `workspaces` must outlive this.
    AuthSessionFollower(
        AuthCore &core, AuthWatchdog &watchdog, SessionWorkspaces &workspaces, QObject *parent = nullptr);
    ~AuthSessionFollower() override;

    /// Its word that the backend may be back starts a waiting retry at once. Not owned.
    void setBackendConnection(BackendConnection *connection);
    /// Whether a session check or post-sign-in sequence waits to be tried again.
    bool isRetryScheduled() const { return m_restoreRetry.has_value(); }
    /// Whether the task following the backend's authentication events runs.
    bool hasListener() const { return m_listener != nullptr; }

    /// Marks an operation as started and ends a waiting retry, which would not decide the state.
    void beginOperation(const std::optional<QString> &message, const QString &context, double seconds);
    QCoro::Task<> restoreSession();
    /// Replaces the task that follows the backend's authentication events.
    void startListener();
    void stopListener();
    QCoro::Task<> refreshCurrentUser();
    QCoro::Task<> refreshExternalSession();
    QCoro::Task<> reloadWorkspaceAccess();
    void notePriorSessionUser(const QUuid &userId);
    /// Signs the user in locally: the id noted and stored, the retry of a restore ended, and,
    /// until the backend tells, the workspaces last read for them.
    void adoptUser(const AuthUser &user);
    QCoro::Task<> runPostSignInSequence(QUuid userId);
    /// Nobody signed in here: no workspace, no retry; the store and what was last read stay.
    void applySignedOutState();

private:
    class Listener;

    /// The stored user signed in without the backend: their record and workspaces as last read.
    void adoptStoredUser(const AuthUser &sessionUser);
    QCoro::Task<> retryRestore(CancellationToken token);
    QCoro::Task<> handleAuthEvent(AuthEvent event, std::optional<AuthSession> session);
    /// After `seconds`, or the next step of the doubling wait when none is given.
    void scheduleRestoreRetry(std::optional<double> seconds = std::nullopt);
    void cancelRestoreRetry();

    AuthCore &m_core;
    AuthWatchdog &m_watchdog;
    SessionWorkspaces &m_workspaces;
    Listener *m_listener = nullptr;
    std::optional<CancellationToken> m_restoreRetry;
    double m_restoreRetryDelay = 0;
    QPointer<BackendConnection> m_connection;
};
