#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

/// The user record of the authentication service. Equal when every field is equal.
struct AuthUser {
    QUuid id;
    QString email;
    QString phone;
    QJsonObject userMetadata;
    QJsonObject appMetadata;
    QJsonObject raw; ///< the whole record as received, for fields read rarely

    /// Throws SupabaseError (Decoding) without a UUID "id".
    static AuthUser fromJson(const QJsonObject &json);
    QJsonObject toJson() const { return raw; }
    bool operator==(const AuthUser &other) const { return raw == other.raw; }
};

/// A signed-in session: tokens, their expiry and the user.
struct AuthSession {
    QString accessToken;
    QString tokenType;
    QString refreshToken;
    qint64 expiresIn = 0;
    qint64 expiresAt = 0; ///< seconds since 1970, UTC
    AuthUser user;

    /// The token answer of the service, or our stored form. Throws SupabaseError (Decoding)
    /// without an access token, a refresh token or a user.
    static AuthSession fromJson(
        const QJsonObject &json, QDateTime receivedAt = QDateTime::currentDateTimeUtc());
    QJsonObject toJson() const;

    /// True when the access token has expired or will within margin seconds.
    bool needsRefresh(const QDateTime &now, qint64 marginSeconds) const;
    /// The margin before expiry at which we renew: a minute, or a quarter of a short lifetime.
    qint64 refreshMarginSeconds() const;
    bool operator==(const AuthSession &other) const = default;
};

/// The kinds of authentication event the client reports.
enum class AuthEvent {
    InitialSession,
    SignedIn,
    SignedOut,
    TokenRefreshed,
    UserUpdated,
    PasswordRecovery,
    UserDeleted,
    MfaChallengeVerified
};

QString authEventName(AuthEvent event);

Q_DECLARE_METATYPE(AuthSession)
Q_DECLARE_METATYPE(AuthEvent)
