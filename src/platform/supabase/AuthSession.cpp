#include "platform/supabase/AuthSession.h"

#include "platform/supabase/SupabaseError.h"

#include <QJsonValue>

#include <algorithm>

using namespace Qt::StringLiterals;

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
    session.expiresIn = json.value("expires_in"_L1).toInteger();
    session.expiresAt = json.value("expires_at"_L1).toInteger();
    if (session.expiresAt == 0)
        session.expiresAt = receivedAt.toSecsSinceEpoch() + session.expiresIn;
    if (session.accessToken.isEmpty() || session.refreshToken.isEmpty() || !json.value("user"_L1).isObject())
        throw SupabaseError(SupabaseError::Kind::Decoding, u"The session answer lacks its tokens or user"_s);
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
