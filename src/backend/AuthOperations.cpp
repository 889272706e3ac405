#include "backend/AuthOperations.h"

#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace AuthOperations {

namespace {

QCoro::Task<AuthSession> signInWithIdToken(QPointer<SupabaseClient> client, QString idToken, QString rawNonce)
{
    const QString provider = u"apple"_s;
    const std::optional<QString> nonce = rawNonce;
    const std::optional<QString> noAccessToken;
    co_return co_await client->auth().signInWithIdToken(provider, idToken, nonce, noAccessToken);
}

QCoro::Task<AuthSession> signInWithPassword(QPointer<SupabaseClient> client, QString email, QString password)
{
    co_return co_await client->auth().signInWithPassword(email, password);
}

} // namespace

std::function<QCoro::Task<AuthSession>()> currentSession(SupabaseClient *client)
{
    return [client] { return client->auth().session(); };
}

std::function<QCoro::Task<AuthSession>()> storedSession(SupabaseClient *client)
{
    return [client] { return client->auth().storedSession(); };
}

std::function<QCoro::Task<AuthUser>()> currentUser(SupabaseClient *client)
{
    return [client] { return client->auth().user(); };
}

std::function<QCoro::Task<AuthSession>()> passwordSignIn(
    SupabaseClient *client, QString email, QString password)
{
    return [client, email, password] { return signInWithPassword(client, email, password); };
}

std::function<QCoro::Task<AuthSession>()> appleIdTokenSignIn(
    SupabaseClient *client, QString idToken, QString rawNonce)
{
    return [client, idToken, rawNonce] { return signInWithIdToken(client, idToken, rawNonce); };
}

} // namespace AuthOperations
