#pragma once

#include "platform/supabase/AuthSession.h"

#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

/// The session state: signed out, authenticating, signed in with the backend's user record, or
/// a failed or stalled sign-in with the message the sign-in window shows. Two states are equal
/// when they are the same case with an equal user record or an equal message.
class AuthState {
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(bool isSignedIn READ isSignedIn CONSTANT)
    Q_PROPERTY(bool isAuthenticating READ isAuthenticating CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString userId READ userIdText CONSTANT)
    Q_PROPERTY(QString userEmail READ userEmail CONSTANT)

public:
    enum class Kind { SignedOut, Authenticating, SignedIn, Error };
    Q_ENUM(Kind)

    AuthState() = default;
    static AuthState signedOut() { return {}; }
    static AuthState authenticating();
    static AuthState signedIn(const AuthUser &user);
    static AuthState error(const QString &message);

    Kind kind() const { return m_kind; }
    bool isSignedIn() const { return m_kind == Kind::SignedIn; }
    bool isAuthenticating() const { return m_kind == Kind::Authenticating; }
    /// The signed-in user; none in every other case.
    const AuthUser *user() const { return m_kind == Kind::SignedIn ? &m_user : nullptr; }
    std::optional<QUuid> userId() const;
    /// Lower-case hyphenated id of the signed-in user; empty otherwise.
    QString userIdText() const;
    QString userEmail() const { return isSignedIn() ? m_user.email : QString(); }
    /// The error text; empty for the other cases.
    QString message() const { return m_kind == Kind::Error ? m_message : QString(); }

    bool operator==(const AuthState &other) const;

private:
    Kind m_kind = Kind::SignedOut;
    AuthUser m_user;
    QString m_message;
};

Q_DECLARE_METATYPE(AuthState)
