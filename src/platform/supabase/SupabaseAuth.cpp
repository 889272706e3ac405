#include "platform/supabase/SupabaseAuth.h"

#include "platform/supabase/AuthCrypto.h"
#include "platform/supabase/PostgrestSyntax.h"
#include "platform/supabase/SessionStore.h"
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

} // namespace

SupabaseAuth::SupabaseAuth(HttpTransport *transport, QUrl authUrl, QString apiKey, SessionStore *store,
    QString storageKey, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_authUrl(std::move(authUrl))
    , m_apiKey(std::move(apiKey))
    , m_store(store)
    , m_storageKey(std::move(storageKey))
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { refreshInBackground(); });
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

QCoro::Task<> SupabaseAuth::setSession(std::optional<AuthSession> session, AuthEvent event)
{
    m_session = session;
    m_loaded = true;
    if (session)
        scheduleRefresh();
    else
        m_refreshTimer.stop();
    QPointer<SupabaseAuth> self = this;
    try {
        if (session)
            co_await m_store->save(
                m_storageKey, QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact));
        else
            co_await m_store->remove(m_storageKey);
    } catch (const SupabaseError &error) {
        // The session still serves this run; only keeping it for the next one failed.
        qCWarning(lcSupabase) << "session storage failed:" << error.description();
    }
    if (self)
        Q_EMIT authStateChanged(event, session);
}

QCoro::Task<> SupabaseAuth::ensureLoaded()
{
    if (m_loaded)
        co_return;
    if (m_loading) {
        co_await NextEmission(this, &SupabaseAuth::storeLoaded);
        co_return;
    }
    m_loading = true;
    QPointer<SupabaseAuth> self = this;
    std::optional<QByteArray> stored;
    try {
        stored = co_await m_store->load(m_storageKey);
    } catch (const SupabaseError &error) {
        qCWarning(lcSupabase) << "stored session unreadable:" << error.description();
    }
    if (!self)
        co_return;
    m_loading = false;
    // A sign-in may have finished while the store was read; it wins.
    if (!m_loaded && stored) {
        try {
            m_session = AuthSession::fromJson(QJsonDocument::fromJson(*stored).object());
            scheduleRefresh();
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
    const AuthSession current = co_await session();
    HttpRequest userRequest = request("GET", u"/user"_s, {}, current.accessToken);
    const HttpResponse response = co_await m_transport->sendChecked(std::move(userRequest));
    co_return AuthUser::fromJson(SupabaseJson::parseValue(response.body).toObject());
}

QCoro::Task<AuthUser> SupabaseAuth::updateUser(const UserAttributes &attributes)
{
    const AuthSession current = co_await session();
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
    if (m_session && m_session->user.id == updated.id) {
        AuthSession changed = *m_session;
        changed.user = updated;
        co_await setSession(changed, AuthEvent::UserUpdated);
    }
    co_return updated;
}

QCoro::Task<AuthSession> SupabaseAuth::session()
{
    co_await ensureLoaded();
    if (!m_session)
        throw notAuthenticated(u"Auth session missing"_s);
    if (m_session->needsRefresh(QDateTime::currentDateTimeUtc(), m_session->refreshMarginSeconds()))
        co_return co_await refreshSession();
    // A copy first: g++ 12 moves from the operand of co_return even when it is a member.
    const AuthSession current = *m_session;
    co_return current;
}

QCoro::Task<AuthSession> SupabaseAuth::refreshSession()
{
    co_await ensureLoaded();
    if (m_refreshing) {
        // One renewal at a time: the service rotates refresh tokens, a second use would fail.
        co_await NextEmission(this, &SupabaseAuth::refreshFinished);
        if (m_lastRefreshError || !m_session)
            throw notAuthenticated(m_lastRefreshError.value_or(u"Auth session missing"_s));
        const AuthSession renewed = *m_session;
        co_return renewed;
    }
    if (!m_session)
        throw notAuthenticated(u"Auth session missing"_s);

    m_refreshing = true;
    m_lastRefreshError.reset();
    QPointer<SupabaseAuth> self = this;
    const QString refreshToken = m_session->refreshToken;
    try {
        const QList<QPair<QString, QString>> query {{u"grant_type"_s, u"refresh_token"_s}};
        const QJsonObject body {{u"refresh_token"_s, refreshToken}};
        const QJsonObject answer = co_await post(u"/token"_s, query, body);
        AuthSession renewed = AuthSession::fromJson(answer);
        if (!self)
            co_return renewed;
        co_await setSession(renewed, AuthEvent::TokenRefreshed);
        m_refreshing = false;
        Q_EMIT refreshFinished();
        co_return renewed;
    } catch (const SupabaseError &error) {
        if (!self)
            throw;
        m_refreshing = false;
        m_lastRefreshError = error.message();
        const bool rejected
            = error.kind() == SupabaseError::Kind::Http && error.status() >= 400 && error.status() < 500;
        if (!rejected) {
            Q_EMIT refreshFinished();
            throw;
        }
        // The refresh token was revoked or reused: the session is over.
        qCInfo(lcSupabase) << "session refresh refused with status" << error.status();
        m_session.reset();
        m_refreshTimer.stop();
    }
    co_await setSession(std::nullopt, AuthEvent::SignedOut);
    Q_EMIT refreshFinished();
    throw notAuthenticated(m_lastRefreshError.value_or(QString()));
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
    const QString apiKey = m_apiKey;
    if (!m_session)
        co_return apiKey;
    try {
        const AuthSession current = co_await session();
        co_return current.accessToken;
    } catch (const SupabaseError &error) {
        if (error.kind() != SupabaseError::Kind::NotAuthenticated)
            throw;
    }
    co_return apiKey;
}

QCoro::Task<> SupabaseAuth::signOut(SignOutScope scope)
{
    co_await ensureLoaded();
    const std::optional<AuthSession> ending = m_session;
    m_pendingVerifier.reset();
    co_await setSession(std::nullopt, AuthEvent::SignedOut);
    if (!ending)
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
