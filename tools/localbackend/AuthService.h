#pragma once

#include "localbackend/AuthStore.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/OAuthStandIn.h"
#include "localbackend/ProviderIdTokens.h"
#include "localbackend/TokenSigner.h"

#include <QJsonObject>

namespace localbackend {

class Database;
class Mailbox;

/// Who a request acts for. An empty userId is the anon role.
struct AuthContext {
    QString userId;
    QString email;
    QString sessionId;
    qint64 expiresAt = 0; // the token's exp, seconds since the epoch
    bool isUser() const { return !userId.isEmpty(); }
};

/// The /auth/v1 endpoints (GoTrue): sign-up, the token grants, one-time codes, the user,
/// sign-out and an OAuth provider stand-in; and the check of every bearer token.
class AuthService {
public:
    enum class Protocol { Rest, Auth, Storage, Functions, Realtime };

    AuthService(Database &db, const LocalBackendSettings &settings, Mailbox &mailbox);

    HttpResponse handle(const HttpRequest &request);

    /// The caller of a request; a bad, forged or expired token throws a 401 in the protocol's shape.
    AuthContext authenticate(const HttpRequest &request, Protocol protocol);
    /// Same check for a bare token (realtime join and access_token); nullopt when invalid.
    std::optional<AuthContext> contextForToken(const QByteArray &token, QString *reason = nullptr);

    /// A signed-in session for a user: {access_token, refresh_token, expires_in, user, …}.
    QJsonObject startSession(const QString &userId);
    AuthStore &store() { return m_store; }
    /// The stand-in identity providers' ID tokens (tests sign their own with it).
    const ProviderIdTokens &idTokens() const { return m_idTokens; }

private:
    QJsonObject issueSession(const UserRecord &user, const QString &sessionId);
    HttpResponse signUp(const QJsonObject &body);
    HttpResponse token(const HttpRequest &request, const QJsonObject &body);
    HttpResponse passwordGrant(const QJsonObject &body);
    HttpResponse refreshGrant(const QJsonObject &body);
    HttpResponse pkceGrant(const QJsonObject &body);
    HttpResponse idTokenGrant(const QJsonObject &body);
    HttpResponse sendOtp(const QJsonObject &body);
    HttpResponse verify(const QJsonObject &body);
    HttpResponse currentUser(const HttpRequest &request);
    HttpResponse updateUser(const HttpRequest &request, const QJsonObject &body);
    HttpResponse logout(const HttpRequest &request);
    /// The admin API's account removal, for the service role only.
    HttpResponse deleteUserAsAdmin(const HttpRequest &request, const QString &userId);

    void mailCode(const UserRecord &user, const QString &purpose, const QString &subject);

    Database &m_db;
    const LocalBackendSettings &m_settings;
    Mailbox &m_mailbox;
    AuthStore m_store;
    TokenSigner m_signer;
    ProviderIdTokens m_idTokens;
    OAuthStandIn m_oauth;
};

} // namespace localbackend
