#include "backend/AuthSignIn.h"

#include "backend/AuthCore.h"
#include "backend/AuthLogging.h"
#include "backend/AuthOperations.h"
#include "backend/AuthSessionFollower.h"
#include "backend/AuthSessionState.h"
#include "backend/AuthTimeout.h"
#include "backend/SupabaseConfig.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"

#include <QPointer>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

// The identity token as text; none for absent, empty or non-UTF-8 bytes.
std::optional<QString> identityTokenText(const AppleIdCredential &credential)
{
    if (!credential.identityToken || credential.identityToken->isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*credential.identityToken);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

AuthSignIn::AuthSignIn(AuthCore &core, AuthSessionFollower &session, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_session(session)
    , m_configurationCheck([] {
        return SupabaseConfig::configurationIssue(
            SupabaseConfig::rawURLString(), SupabaseConfig::rawAnonKey());
    })
{
}

void AuthSignIn::setConfigurationCheck(std::function<std::optional<QString>()> check)
{
    m_configurationCheck = std::move(check);
}

bool AuthSignIn::refuseSignInWithoutConfiguration()
{
    const std::optional<QString> problem = m_configurationCheck ? m_configurationCheck() : std::nullopt;
    if (!problem)
        return false;
    m_core.state.setAuthState(AuthState::error(AuthErrors::signInErrorMessage(
        AuthErrors::description(std::make_exception_ptr(SupabaseConfigurationError(*problem))))));
    return true;
}

void AuthSignIn::reportSignInFailure(std::exception_ptr failure, const QString &logPrefix)
{
    m_core.state.setAuthState(
        AuthState::error(AuthErrors::signInErrorMessage(AuthErrors::description(failure))));
    authWarning() << logPrefix << AuthErrors::fullDescription(failure);
}

void AuthSignIn::adoptSignedInUser(const AuthUser &user)
{
    m_session.notePriorSessionUser(user.id);
    m_core.state.setLastSignedInUserId(user.id);
    m_session.startListener();
    m_session.adoptUser(user);
}

QCoro::Task<> AuthSignIn::signInWithEmail(QString email, QString password)
{
    if (email.isEmpty() || password.isEmpty()) {
        m_core.state.setAuthState(AuthState::error(u"Email and password are required."_s));
        co_return;
    }
    if (refuseSignInWithoutConfiguration())
        co_return;
    m_session.beginOperation(
        u"Sign-in is taking longer than expected. Check your connection and try again."_s, u"email sign-in"_s,
        m_core.timing.signInWatchdog);

    QPointer<AuthSignIn> self = this;
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> session;
    std::exception_ptr failure;
    try {
        auto operation = AuthOperations::passwordSignIn(client, email, password);
        const QString context = u"email sign-in"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_core.clock, m_core.timing.signInCall, context, std::move(operation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        reportSignInFailure(failure, u"❌ Sign-in failed: "_s);
        co_return;
    }

    const AuthUser user = session->user;
    adoptSignedInUser(user);
    co_await m_session.runPostSignInSequence(user.id);
    if (self)
        authLog() << u"✅ Signed in as "_s << loggedEmail(user);
}

QCoro::Task<> AuthSignIn::signInWithApple(AppleIdCredential credential, std::optional<QString> rawNonce)
{
    const std::optional<QString> token = identityTokenText(credential);
    if (!token) {
        m_core.state.setAuthState(AuthState::error(u"Failed to get identity token from Apple"_s));
        co_return;
    }
    // Without a nonce a token taken from another sign-in could be replayed here.
    if (!rawNonce || rawNonce->isEmpty()) {
        m_core.state.setAuthState(
            AuthState::error(u"Sign in with Apple could not be verified. Please try again."_s));
        authWarning() << u"❌ Apple Sign-In refused: no nonce"_s;
        co_return;
    }
    if (refuseSignInWithoutConfiguration())
        co_return;
    m_session.beginOperation(
        u"Sign in with Apple is taking longer than expected. Check your connection and try again."_s,
        u"Apple sign-in"_s, m_core.timing.signInWatchdog);

    QPointer<AuthSignIn> self = this;
    SupabaseClient *client = m_core.client;
    std::optional<AuthSession> session;
    std::exception_ptr failure;
    try {
        auto operation = AuthOperations::appleIdTokenSignIn(client, *token, *rawNonce);
        const QString context = u"Apple sign-in"_s;
        session = co_await withAuthTimeout<AuthSession>(
            m_core.clock, m_core.timing.signInCall, context, std::move(operation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        reportSignInFailure(failure, u"❌ Apple Sign-In failed: "_s);
        co_return;
    }

    const AuthUser user = session->user;
    adoptSignedInUser(user);

    const QString fullName = credential.fullName ? credential.fullName->formatted().trimmed() : QString();
    if (!fullName.isEmpty()) {
        try {
            // No braced initialiser lists in coroutines: g++ 12 miscompiles their temporaries.
            QJsonObject metadata;
            metadata.insert(u"full_name"_s, fullName);
            UserAttributes attributes;
            attributes.data = metadata;
            const AuthUser updated = co_await client->auth().updateUser(attributes);
            if (self && m_core.state.authState().userId() == updated.id)
                m_core.state.setAuthState(AuthState::signedIn(updated));
        } catch (...) {
            // The name is a nicety; the sign-in stands without it.
        }
        if (!self)
            co_return;
    }
    co_await m_session.runPostSignInSequence(user.id);
    if (self)
        authLog() << u"✅ Signed in with Apple: "_s << loggedEmail(user);
}
