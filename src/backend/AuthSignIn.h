#pragma once

#include "backend/AppleIdCredential.h"
#include "platform/supabase/AuthSession.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

struct AuthCore;
class AuthSessionFollower;

/// Password and Apple sign-in: refused in a build without a backend configured, bounded by the
/// operation watchdog, then the user adopted and the sequence that follows a sign-in run.
/// Neither throws: the outcome is in the shared state.
class AuthSignIn : public QObject {
public:
    /// `core` and `session` must outlive this.
    AuthSignIn(AuthCore &core, AuthSessionFollower &session, QObject *parent = nullptr);

    /// The build's configuration check; by default SupabaseConfig::configurationIssue on the
    /// raw configured values.
    void setConfigurationCheck(std::function<std::optional<QString>()> check);
    QCoro::Task<> signInWithEmail(QString email, QString password);
    /// `rawNonce` is the nonce whose SHA-256 the Apple request carried (AppleSignInNonce).
    QCoro::Task<> signInWithApple(AppleIdCredential credential, std::optional<QString> rawNonce);

private:
    bool refuseSignInWithoutConfiguration();
    void reportSignInFailure(std::exception_ptr failure, const QString &logPrefix);
    void adoptSignedInUser(const AuthUser &user);

    AuthCore &m_core;
    AuthSessionFollower &m_session;
    std::function<std::optional<QString>()> m_configurationCheck;
};
