#include "backend/AuthSignOut.h"

#include "backend/AuthCore.h"
#include "backend/AuthErrors.h"
#include "backend/AuthLogging.h"
#include "backend/AuthSessionFollower.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AuthSignOut::AuthSignOut(AuthCore &core, AuthSessionFollower &session, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_session(session)
{
}

QCoro::Task<> AuthSignOut::signOut()
{
    // Before the backend call, so this sign-out's own event does not come back to us.
    m_session.stopListener();
    QPointer<AuthSignOut> self = this;
    try {
        co_await m_core.client->auth().signOut(SupabaseAuth::SignOutScope::Global);
    } catch (...) {
        if (self) {
            authWarning() << u"⚠️  Sign-out API error (clearing local state anyway): "_s
                          << AuthErrors::fullDescription(std::current_exception());
        }
    }
    if (!self)
        co_return;
    m_session.applySignedOutState();
    m_core.settings->remove(u"workspaceLogoPath"_s);
    m_core.settings->remove(u"userAvatarPath"_s);
    authLog() << u"ℹ️  Signed out"_s;
}

QCoro::Task<> AuthSignOut::deleteAccount()
{
    QPointer<AuthSignOut> self = this;
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> session;
    try {
        session = co_await client->auth().session();
    } catch (...) {
        session.reset();
    }
    if (!session)
        throw AccountDeletionError::notAuthenticated();

    HttpRequest request
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(client->url(), {u"delete-account"_s}),
            FunctionCaller::BearerAndTokenHeader, client->anonKey(), session->accessToken);
    request.timeout = std::chrono::milliseconds(qint64(m_core.timing.accountDeletion * 1000));
    request.setHeader("Content-Type", "application/json");
    request.body = "{}";
    const HttpResponse response = co_await client->transport().send(std::move(request));
    if (response.status <= 0)
        throw AccountDeletionError::requestFailed(u"Invalid server response."_s);
    if (response.isSuccess()) {
        if (self)
            co_await signOut();
        co_return;
    }
    const std::optional<QString> message = AuthErrors::accountDeletionErrorMessage(response.body);
    throw AccountDeletionError::requestFailed(
        message.value_or(u"Account deletion failed with status %1."_s.arg(response.status)));
}
