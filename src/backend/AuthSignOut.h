#pragma once

#include <QObject>

#include <QCoro/QCoroTask>

struct AuthCore;
class AuthSessionFollower;

/// Ends the session at the backend and here, or deletes the account and then signs out. The
/// local store and what was last read for the person stay on this computer.
class AuthSignOut : public QObject {
public:
    /// `core` and `session` must outlive this.
    AuthSignOut(AuthCore &core, AuthSessionFollower &session, QObject *parent = nullptr);

    QCoro::Task<> signOut();
    /// Throws AccountDeletionError or the backend client's SupabaseError (transport).
    QCoro::Task<> deleteAccount();

private:
    AuthCore &m_core;
    AuthSessionFollower &m_session;
};
