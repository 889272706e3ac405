#include "platform/supabase/AuthSession.h"

#include "platform/supabase/SupabaseError.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

/// The longest lifetime a hosted project gives an access token: one week.
constexpr qint64 maxTokenLifetimeSeconds = 7 * 24 * 3600;

/// A whole number of seconds within [low, high]; nothing when absent; a Decoding error otherwise.
std::optional<qint64> secondsIn(const QJsonObject &json, QLatin1String key, qint64 low, qint64 high)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < double(low) || number > double(high))
        throw SupabaseError(
            SupabaseError::Kind::Decoding, u"The session's %1 is out of range"_s.arg(QString(key)));
    return qint64(number);
}

} // namespace

AuthUser AuthUser::fromJson(const QJsonObject &json)
{
    AuthUser user;
    user.id = QUuid::fromString(json.value("id"_L1).toString());
    if (user.id.isNull())
        throw SupabaseError(SupabaseError::Kind::Decoding, u"The user record has no valid id"_s);
    user.email = json.value("email"_L1).toString();
    user.phone = json.value("phone"_L1).toString();
    user.userMetadata = json.value("user_metadata"_L1).toObject();
    user.appMetadata = json.value("app_metadata"_L1).toObject();
    user.raw = json;
    return user;
}

AuthSession AuthSession::fromJson(const QJsonObject &json, QDateTime receivedAt)
{
    AuthSession session;
    session.accessToken = json.value("access_token"_L1).toString();
    session.refreshToken = json.value("refresh_token"_L1).toString();
    session.tokenType = json.value("token_type"_L1).toString(u"bearer"_s);
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty() || !json.value("user"_L1).isObject())
        throw SupabaseError(SupabaseError::Kind::Decoding, u"The session answer lacks its tokens or user"_s);
    // Bounded before any sum: expires_at stays within the token's lifetime from now, so the
    // refresh timer's interval fits its milliseconds.
    const qint64 now = receivedAt.toSecsSinceEpoch();
    session.expiresIn = secondsIn(json, "expires_in"_L1, 0, maxTokenLifetimeSeconds).value_or(0);
    session.expiresAt = secondsIn(json, "expires_at"_L1, 1, now + maxTokenLifetimeSeconds)
                            .value_or(now + session.expiresIn);
    session.user = AuthUser::fromJson(json.value("user"_L1).toObject());
    return session;
}

QJsonObject AuthSession::toJson() const
{
    return QJsonObject {
        {u"access_token"_s, accessToken},
        {u"token_type"_s, tokenType},
        {u"refresh_token"_s, refreshToken},
        {u"expires_in"_s, expiresIn},
        {u"expires_at"_s, expiresAt},
        {u"user"_s, user.toJson()},
    };
}

qint64 AuthSession::refreshMarginSeconds() const
{
    return std::clamp<qint64>(expiresIn / 4, 1, 60);
}

bool AuthSession::needsRefresh(const QDateTime &now, qint64 marginSeconds) const
{
    return now.toSecsSinceEpoch() + marginSeconds >= expiresAt;
}

QString authEventName(AuthEvent event)
{
    switch (event) {
    case AuthEvent::InitialSession:
        return u"initialSession"_s;
    case AuthEvent::SignedIn:
        return u"signedIn"_s;
    case AuthEvent::SignedOut:
        return u"signedOut"_s;
    case AuthEvent::TokenRefreshed:
        return u"tokenRefreshed"_s;
    case AuthEvent::UserUpdated:
        return u"userUpdated"_s;
    case AuthEvent::PasswordRecovery:
        return u"passwordRecovery"_s;
    case AuthEvent::UserDeleted:
        return u"userDeleted"_s;
    case AuthEvent::MfaChallengeVerified:
        return u"mfaChallengeVerified"_s;
    }
    return {};
}
