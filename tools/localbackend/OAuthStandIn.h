#pragma once

#include "localbackend/AuthStore.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/TokenSigner.h"

#include <QJsonObject>

namespace localbackend {

class Database;

/// Stands in for the identity providers: "google", "github" and "apple" answer the authorize
/// request at once with a code for the login_hint address (PKCE), and ID tokens are taken
/// when signed with this backend's own secret.
class OAuthStandIn {
public:
    OAuthStandIn(
        Database &db, AuthStore &store, const LocalBackendSettings &settings, const TokenSigner &signer);

    /// GET /auth/v1/authorize: a 303 to redirect_to with ?code=.
    HttpResponse authorize(const HttpRequest &request);
    /// grant_type=pkce: the user whose code matches the verifier.
    UserRecord exchangeCode(const QJsonObject &body);
    /// grant_type=id_token: the user the token names, created on first sign-in.
    UserRecord verifyIdToken(const QJsonObject &body);

private:
    bool redirectAllowed(const QString &url) const;

    Database &m_db;
    AuthStore &m_store;
    const LocalBackendSettings &m_settings;
    const TokenSigner &m_signer;
};

} // namespace localbackend
