#pragma once

#include "localbackend/AuthStore.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/LocalBackendSettings.h"
#include "localbackend/ProviderIdTokens.h"
#include "localbackend/ProviderSignInPage.h"

#include <QJsonObject>

#include <functional>

namespace localbackend {

class Database;

/// Stands in for the identity providers "google", "github" and "apple": the authorize request
/// shows a page where the person proves who they are (the account's password, or a one-time
/// code mailed to the address) before a code for redirect_to is issued (PKCE). ID tokens are
/// taken when they are the stand-in's own (ProviderIdTokens).
class OAuthStandIn {
public:
    /// Mails a one-time code: (user, purpose, subject).
    using CodeMailer = std::function<void(const UserRecord &, const QString &, const QString &)>;

    OAuthStandIn(Database &db, AuthStore &store, const LocalBackendSettings &settings,
        const ProviderIdTokens &idTokens, CodeMailer mailCode);

    /// GET /auth/v1/authorize: the sign-in page, its address filled from login_hint.
    HttpResponse authorize(const HttpRequest &request);
    /// POST /auth/v1/authorize (the page's form): mails a code, or checks the password or
    /// code and answers with a 303 to redirect_to with ?code=.
    HttpResponse submit(const HttpRequest &request);
    /// grant_type=pkce: the user whose code matches the verifier.
    UserRecord exchangeCode(const QJsonObject &body);
    /// grant_type=id_token: the user the token names, created on first sign-in.
    UserRecord verifyIdToken(const QJsonObject &body);

private:
    bool redirectAllowed(const QString &url) const;
    /// The sign-in asked for, checked; throws a 400 for a request no page should be shown for.
    ProviderSignIn checkedSignIn(const std::function<QString(const QString &)> &field) const;
    HttpResponse issueCode(const ProviderSignIn &signIn, const UserRecord &user);

    Database &m_db;
    AuthStore &m_store;
    const LocalBackendSettings &m_settings;
    const ProviderIdTokens &m_idTokens;
    CodeMailer m_mailCode;
};

} // namespace localbackend
