#include "platform/supabase/SupabaseAuth.h"
#include "platform/foundation/BackgroundTask.h"

#include "platform/supabase/AuthCrypto.h"
#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SessionWriter.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseJson.h"
#include "platform/supabase/SupabaseLogging.h"
#include "platform/webauth/WebAuthenticationSession.h"

#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>

#include "platform/supabase/NextEmission.h"

using namespace Qt::StringLiterals;

namespace {

// A verifier older than this belongs to a sign-in the user abandoned.
constexpr qint64 pendingVerifierLifetimeSeconds = 10 * 60;

QString otpTypeText(SupabaseAuth::OtpType type)
{
    switch (type) {
    case SupabaseAuth::OtpType::Signup:
        return u"signup"_s;
    case SupabaseAuth::OtpType::Email:
        return u"email"_s;
    case SupabaseAuth::OtpType::Magiclink:
        return u"magiclink"_s;
    }
    return {};
}

QString scopeText(SupabaseAuth::SignOutScope scope)
{
    switch (scope) {
    case SupabaseAuth::SignOutScope::Global:
        return u"global"_s;
    case SupabaseAuth::SignOutScope::Local:
        return u"local"_s;
    case SupabaseAuth::SignOutScope::Others:
        return u"others"_s;
    }
    return {};
}

bool sameCallbackTarget(const QUrl &callback, const QUrl &redirect)
{
    return callback.scheme().compare(redirect.scheme(), Qt::CaseInsensitive) == 0
        && callback.host().compare(redirect.host(), Qt::CaseInsensitive) == 0
        && callback.path() == redirect.path();
}

SupabaseError notAuthenticated(const QString &message)
{
    return SupabaseError(SupabaseError::Kind::NotAuthenticated, message);
}

SupabaseError sessionMissing()
{
    return notAuthenticated(u"Auth session missing"_s);
}

SupabaseError sessionChanged()
{
    return notAuthenticated(u"The session ended while it was being renewed"_s);
}

// The service turned the refresh token down; a rate limit or a time-out says nothing about it.
bool refusesSession(const SupabaseError &error)
{
    return error.kind() == SupabaseError::Kind::Http && error.status() >= 400 && error.status() < 500
        && error.status() != 408 && error.status() != 429;
}

} // namespace

/// One use of the refresh token; everyone who asked for a renewal meanwhile waits for it.
struct SupabaseAuth::Renewal {
    QString refreshToken;
    bool finished = false;
    std::optional<AuthSession> renewed;
    std::optional<SupabaseError> error;
};

SupabaseAuth::SupabaseAuth(HttpTransport *transport, QUrl authUrl, QString apiKey, SessionStore *store,
    QString storageKey, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_authUrl(std::move(authUrl))
    , m_apiKey(std::move(apiKey))
    , m_store(store)
    , m_storageKey(std::move(storageKey))
    , m_writer(new SessionWriter(store, m_storageKey, this))
{
    connect(m_writer, &SessionWriter::keepingFailed, this, &SupabaseAuth::sessionNotKept);
    m_refreshTimer.setSingleShot(true);
    connect(
        &m_refreshTimer, &QTimer::timeout, this, [this] { BackgroundTask::detach(refreshInBackground()); });
}

HttpRequest SupabaseAuth::request(const QByteArray &method, const QString &path,
    const QList<QPair<QString, QString>> &query, const QString &bearer) const
{
    HttpRequest request;
    request.method = method;
    QByteArray encoded = m_authUrl.toEncoded(QUrl::RemoveQuery | QUrl::StripTrailingSlash) + path.toUtf8();
    if (!query.isEmpty())
        encoded += '?' + PostgrestSyntax::encodeQuery(query);
    request.url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    request.timeout = std::chrono::seconds(30);
    request.setHeader("apikey", m_apiKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + (bearer.isEmpty() ? m_apiKey : bearer).toUtf8());
    request.setHeader("Accept", "application/json");
    return request;
}

QCoro::Task<QJsonObject> SupabaseAuth::post(
    const QString &path, QList<QPair<QString, QString>> query, const QJsonObject &body, const QString &bearer)
{
    HttpRequest httpRequest = request("POST", path, query, bearer);
    httpRequest.setHeader("Content-Type", "application/json");
    httpRequest.body = SupabaseJson::serialize(body);
    const HttpResponse response = co_await m_transport->sendChecked(std::move(httpRequest));
    const QJsonValue value = SupabaseJson::parseValue(response.body);
    co_return value.toObject();
}

QCoro::Task<AuthSession> SupabaseAuth::adoptSession(const QJsonObject &tokenAnswer, AuthEvent event)
{
    AuthSession session = AuthSession::fromJson(tokenAnswer);
    co_await setSession(session, event);
    co_return session;
}

void SupabaseAuth::replaceSession(std::optional<AuthSession> session)
{
    if (m_renewal && (!session || session->refreshToken != m_renewal->refreshToken))
        finishRenewal(m_renewal, std::nullopt, sessionChanged());
    m_session = std::move(session);
    m_loaded = true;
    if (m_session)
        scheduleRefresh();
    else
        m_refreshTimer.stop();
    // An expired token would only have realtime refuse the join; the renewal brings a new one.
    const bool usable = m_session && !m_session->needsRefresh(QDateTime::currentDateTimeUtc(), 0);
    const QString token = usable ? m_session->accessToken : QString();
    if (token != std::exchange(m_realtimeToken, token))
        Q_EMIT accessTokenChanged(token);
}

QCoro::Task<> SupabaseAuth::setSession(std::optional<AuthSession> session, AuthEvent event)
{
    replaceSession(session);
    QPointer<SupabaseAuth> self = this;
    // Told before the store is written: an event after the await could arrive after a later
    // change's event and revive what that change ended.
    Q_EMIT authStateChanged(event, session);
    // What is held now: a listener may have changed it again.
    if (self)
        co_await m_writer->write(m_session);
}

QCoro::Task<> SupabaseAuth::ensureLoaded()
{
    if (m_loaded)
        co_return;
    QPointer<SupabaseAuth> self = this;
    if (m_loading) {
        co_await NextEmission(this, &SupabaseAuth::storeLoaded);
        if (!self)
            throw SupabaseError::clientClosed();
        co_return;
    }
    m_loading = true;
    std::optional<QByteArray> stored;
    try {
        stored = co_await m_store->load(m_storageKey);
    } catch (const SupabaseError &error) {
        if (self)
            qCInfo(lcSupabase) << "stored session unreadable:" << error.description();
    }
    if (!self)
        throw SupabaseError::clientClosed();
    m_loading = false;
    // A sign-in may have finished while the store was read; it wins.
    if (!m_loaded && stored) {
        try {
            replaceSession(AuthSession::fromJson(QJsonDocument::fromJson(*stored).object()));
        } catch (const SupabaseError &error) {
            qCWarning(lcSupabase) << "stored session discarded:" << error.description();
        }
    }
    m_loaded = true;
    Q_EMIT storeLoaded();
}

QCoro::Task<AuthSession> SupabaseAuth::signInWithPassword(const QString &email, const QString &password)
{
    const QList<QPair<QString, QString>> query {{u"grant_type"_s, u"password"_s}};
    const QJsonObject body {{u"email"_s, email}, {u"password"_s, password}};
    const QJsonObject answer = co_await post(u"/token"_s, query, body);
    co_return co_await adoptSession(answer, AuthEvent::SignedIn);
}

QCoro::Task<> SupabaseAuth::signInWithOtp(
    const QString &email, bool shouldCreateUser, const QJsonObject &data)
{
    QJsonObject body {{u"email"_s, email}, {u"create_user"_s, shouldCreateUser}};
    if (!data.isEmpty())
        body.insert(u"data"_s, data);
    co_await post(u"/otp"_s, {}, body);
}

QCoro::Task<AuthSession> SupabaseAuth::verifyOtp(const QString &email, const QString &token, OtpType type)
{
    const QJsonObject body {{u"email"_s, email}, {u"token"_s, token}, {u"type"_s, otpTypeText(type)}};
    const QJsonObject answer = co_await post(u"/verify"_s, {}, body);
    co_return co_await adoptSession(answer, AuthEvent::SignedIn);
}

QUrl SupabaseAuth::authorizeUrl(const QString &provider, const QUrl &redirectTo, const QStringList &scopes,
    const QList<QPair<QString, QString>> &queryParams)
{
    const QString verifier = AuthCrypto::codeVerifier();
    m_pendingVerifier = PendingVerifier {verifier, redirectTo, QDateTime::currentDateTimeUtc()};
    QList<QPair<QString, QString>> query {
        {u"provider"_s, provider}, {u"redirect_to"_s, QString::fromUtf8(redirectTo.toEncoded())}};
    if (!scopes.isEmpty())
        query.append({u"scopes"_s, scopes.join(u' ')});
    query.append({u"code_challenge"_s, AuthCrypto::codeChallenge(verifier)});
    query.append({u"code_challenge_method"_s, u"s256"_s});
    query.append(queryParams);
    return request("GET", u"/authorize"_s, query, {}).url;
}

QCoro::Task<AuthSession> SupabaseAuth::signInWithOAuth(const QString &provider, const QUrl &redirectTo,
    WebAuthenticationSession &webSession, const QStringList &scopes,
    const QList<QPair<QString, QString>> &queryParams)
{
    const QUrl url = authorizeUrl(provider, redirectTo, scopes, queryParams);
    const QUrl callback = co_await webSession.authenticate(url, redirectTo.scheme());
    co_return co_await exchangeCodeForSession(callback);
}

QCoro::Task<AuthSession> SupabaseAuth::exchangeCodeForSession(const QUrl &callbackUrl)
{
    const QUrlQuery fragment(callbackUrl.fragment());
    if (fragment.hasQueryItem(u"access_token"_s) || fragment.hasQueryItem(u"refresh_token"_s))
        throw SupabaseError(
            SupabaseError::Kind::InvalidRequest, u"Sign-in links carrying tokens are not accepted"_s);
    const QUrlQuery query(callbackUrl);
    if (query.hasQueryItem(u"error"_s)) {
        const QString description = query.queryItemValue(u"error_description"_s, QUrl::FullyDecoded);
        throw notAuthenticated(
            description.isEmpty() ? query.queryItemValue(u"error"_s, QUrl::FullyDecoded) : description)
            .withCode(query.queryItemValue(u"error"_s, QUrl::FullyDecoded));
    }
    const QString code = query.queryItemValue(u"code"_s, QUrl::FullyDecoded);
    if (code.isEmpty())
        throw SupabaseError(SupabaseError::Kind::InvalidRequest, u"The sign-in callback carries no code"_s);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!m_pendingVerifier || m_pendingVerifier->issuedAt.secsTo(now) > pendingVerifierLifetimeSeconds
        || !sameCallbackTarget(callbackUrl, m_pendingVerifier->redirectTo)) {
        throw SupabaseError(
            SupabaseError::Kind::InvalidRequest, u"No sign-in of this app is waiting for this code"_s);
    }
    // One use only: a replayed callback finds no verifier.
    const QString verifier = std::exchange(m_pendingVerifier, std::nullopt)->verifier;
    const QList<QPair<QString, QString>> grant {{u"grant_type"_s, u"pkce"_s}};
    const QJsonObject body {{u"auth_code"_s, code}, {u"code_verifier"_s, verifier}};
    const QJsonObject answer = co_await post(u"/token"_s, grant, body);
    co_return co_await adoptSession(answer, AuthEvent::SignedIn);
}

QCoro::Task<AuthSession> SupabaseAuth::signInWithIdToken(const QString &provider, const QString &idToken,
    const std::optional<QString> &nonce, const std::optional<QString> &accessToken)
{
    QJsonObject body {{u"provider"_s, provider}, {u"id_token"_s, idToken}};
    if (nonce)
        body.insert(u"nonce"_s, *nonce);
    if (accessToken)
        body.insert(u"access_token"_s, *accessToken);
    const QList<QPair<QString, QString>> query {{u"grant_type"_s, u"id_token"_s}};
    const QJsonObject answer = co_await post(u"/token"_s, query, body);
    co_return co_await adoptSession(answer, AuthEvent::SignedIn);
}

QCoro::Task<AuthUser> SupabaseAuth::user()
{
    QPointer<SupabaseAuth> self = this;
    const AuthSession current = co_await session();
    if (!self)
        throw SupabaseError::clientClosed();
    HttpRequest userRequest = request("GET", u"/user"_s, {}, current.accessToken);
    const HttpResponse response = co_await m_transport->sendChecked(std::move(userRequest));
    co_return AuthUser::fromJson(SupabaseJson::parseValue(response.body).toObject());
}

QCoro::Task<AuthUser> SupabaseAuth::updateUser(const UserAttributes &attributes)
{
    QPointer<SupabaseAuth> self = this;
    const AuthSession current = co_await session();
    if (!self)
        throw SupabaseError::clientClosed();
    QJsonObject body;
    if (attributes.email)
        body.insert(u"email"_s, *attributes.email);
    if (attributes.password)
        body.insert(u"password"_s, *attributes.password);
    if (attributes.data)
        body.insert(u"data"_s, *attributes.data);
    HttpRequest httpRequest = request("PUT", u"/user"_s, {}, current.accessToken);
    httpRequest.setHeader("Content-Type", "application/json");
    httpRequest.body = SupabaseJson::serialize(body);
    const HttpResponse response = co_await m_transport->sendChecked(std::move(httpRequest));
    const AuthUser updated = AuthUser::fromJson(SupabaseJson::parseValue(response.body).toObject());
    if (self && m_session && m_session->refreshToken == current.refreshToken
        && m_session->user.id == updated.id) {
        AuthSession changed = *m_session;
        changed.user = updated;
        co_await setSession(changed, AuthEvent::UserUpdated);
    }
    co_return updated;
}

QCoro::Task<AuthSession> SupabaseAuth::session()
{
    QPointer<SupabaseAuth> self = this;
    co_await ensureLoaded();
    if (!m_session)
        throw sessionMissing();
    if (m_session->needsRefresh(QDateTime::currentDateTimeUtc(), m_session->refreshMarginSeconds())) {
        std::optional<SupabaseError> failure;
        try {
            co_return co_await refreshSession();
        } catch (const SupabaseError &error) {
            failure = error;
        }
        // Renewed early and failed for a passing reason: the token serves until it expires.
        if (failure->kind() == SupabaseError::Kind::NotAuthenticated || !self || !m_session
            || m_session->needsRefresh(QDateTime::currentDateTimeUtc(), 0))
            throw *failure;
    }
    // A copy first: g++ 12 moves from the operand of co_return even when it is a member.
    const AuthSession current = *m_session;
    co_return current;
}

QCoro::Task<AuthSession> SupabaseAuth::storedSession()
{
    co_await ensureLoaded();
    if (!m_session)
        throw sessionMissing();
    const AuthSession stored = *m_session;
    co_return stored;
}

QCoro::Task<AuthSession> SupabaseAuth::refreshSession()
{
    QPointer<SupabaseAuth> self = this;
    co_await ensureLoaded();
    std::shared_ptr<Renewal> renewal = m_renewal;
    if (!renewal) {
        if (!m_session)
            throw sessionMissing();
        renewal = std::make_shared<Renewal>();
        renewal->refreshToken = m_session->refreshToken;
        m_renewal = renewal;
        BackgroundTask::detach(renew(renewal));
    }
    while (!renewal->finished) {
        co_await NextEmission(this, &SupabaseAuth::refreshFinished);
        if (!self)
            throw SupabaseError::clientClosed();
    }
    if (renewal->error)
        throw *renewal->error;
    // A copy: g++ 12 moves from the operand of co_return, and every caller of this renewal reads it.
    const AuthSession renewed = *renewal->renewed;
    co_return renewed;
}

QCoro::Task<> SupabaseAuth::renew(std::shared_ptr<Renewal> renewal)
{
    QPointer<SupabaseAuth> self = this;
    std::optional<SupabaseError> failure;
    std::optional<AuthSession> renewed;
    try {
        const QList<QPair<QString, QString>> query {{u"grant_type"_s, u"refresh_token"_s}};
        const QJsonObject body {{u"refresh_token"_s, renewal->refreshToken}};
        const QJsonObject answer = co_await post(u"/token"_s, query, body);
        renewed = AuthSession::fromJson(answer);
    } catch (const SupabaseError &error) {
        failure = error;
    }
    // Ended meanwhile by a sign-out or another session: this answer belongs to no one.
    if (!self || renewal->finished)
        co_return;
    if (failure && !refusesSession(*failure)) {
        finishRenewal(renewal, std::nullopt, failure);
        co_return;
    }
    if (failure) {
        // The refresh token was revoked or reused: the session is over.
        qCInfo(lcSupabase) << "session refresh refused with status" << failure->status();
        finishRenewal(renewal, std::nullopt, notAuthenticated(failure->message()));
        co_await setSession(std::nullopt, AuthEvent::SignedOut);
        co_return;
    }
    finishRenewal(renewal, renewed, std::nullopt);
    co_await setSession(renewed, AuthEvent::TokenRefreshed);
}

void SupabaseAuth::finishRenewal(const std::shared_ptr<Renewal> &renewal, std::optional<AuthSession> renewed,
    std::optional<SupabaseError> error)
{
    renewal->finished = true;
    renewal->renewed = std::move(renewed);
    renewal->error = std::move(error);
    if (m_renewal == renewal)
        m_renewal.reset();
    Q_EMIT refreshFinished();
}

QCoro::Task<> SupabaseAuth::refreshInBackground()
{
    QPointer<SupabaseAuth> self = this;
    try {
        co_await refreshSession();
    } catch (const SupabaseError &error) {
        if (self && m_session && error.kind() != SupabaseError::Kind::NotAuthenticated) {
            qCInfo(lcSupabase) << "session refresh failed, retrying:" << error.description();
            m_refreshTimer.start(std::chrono::seconds(10));
        }
    }
}

void SupabaseAuth::scheduleRefresh()
{
    if (!m_session)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 due = m_session->expiresAt - m_session->refreshMarginSeconds();
    m_refreshTimer.start(std::chrono::seconds(std::max<qint64>(0, due - now)));
}

QCoro::Task<QString> SupabaseAuth::bearerToken()
{
    co_await ensureLoaded();
    if (!m_session) {
        const QString apiKey = m_apiKey;
        co_return apiKey;
    }
    // Signed in: a token that cannot be had fails the request, never sends it anonymously.
    const AuthSession current = co_await session();
    co_return current.accessToken;
}

QCoro::Task<QString> SupabaseAuth::tokenAfterRefusal(QString refusedToken)
{
    co_await ensureLoaded();
    if (!m_session)
        throw sessionMissing();
    if (m_session->accessToken != refusedToken) {
        const QString newer = m_session->accessToken;
        co_return newer;
    }
    const AuthSession renewed = co_await refreshSession();
    co_return renewed.accessToken;
}

QCoro::Task<> SupabaseAuth::signOut(SignOutScope scope)
{
    QPointer<SupabaseAuth> self = this;
    co_await ensureLoaded();
    const std::optional<AuthSession> ending = m_session;
    m_pendingVerifier.reset();
    co_await setSession(std::nullopt, AuthEvent::SignedOut);
    if (!ending || !self)
        co_return;
    try {
        const QList<QPair<QString, QString>> query {{u"scope"_s, scopeText(scope)}};
        co_await m_transport->sendChecked(request("POST", u"/logout"_s, query, ending->accessToken));
    } catch (const SupabaseError &error) {
        // A session the server no longer knows is as signed out as can be.
        if (error.kind() == SupabaseError::Kind::Http
            && (error.status() == 401 || error.status() == 403 || error.status() == 404))
            co_return;
        throw;
    }
}
