#include "localbackend/OAuthStandIn.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace localbackend {

using namespace Qt::StringLiterals;

OAuthStandIn::OAuthStandIn(
    Database &db, AuthStore &store, const LocalBackendSettings &settings, const TokenSigner &signer)
    : m_db(db)
    , m_store(store)
    , m_settings(settings)
    , m_signer(signer)
{
}

bool OAuthStandIn::redirectAllowed(const QString &url) const
{
    // A prefix ends at a boundary, so "http://localhost" does not admit "http://localhost.example.com".
    return std::any_of(m_settings.allowedRedirectPrefixes.cbegin(), m_settings.allowedRedirectPrefixes.cend(),
        [&](const QString &prefix) {
            if (!url.startsWith(prefix))
                return false;
            const QChar next = url.size() > prefix.size() ? url.at(prefix.size()) : QChar(u'/');
            return prefix.endsWith(u'/') || next == u'/' || next == u':' || next == u'?' || next == u'#';
        });
}

HttpResponse OAuthStandIn::authorize(const HttpRequest &request)
{
    // Stand-in for the provider's consent page: the person at the provider is the login_hint
    // address (or a fixed one), and the provider answers at once with a code.
    const QString provider = request.queryValue(u"provider"_s);
    if (provider != u"google"_s && provider != u"github"_s && provider != u"apple"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    const QString redirectTo = request.queryValue(u"redirect_to"_s);
    if (!redirectAllowed(redirectTo))
        throw ApiError::auth(400, u"validation_failed"_s, u"redirect_to is not an allowed address"_s);
    const QString challenge = request.queryValue(u"code_challenge"_s);
    QString method = request.queryValue(u"code_challenge_method"_s).toLower();
    if (challenge.isEmpty())
        throw ApiError::auth(400, u"validation_failed"_s, u"PKCE flow requires code_challenge"_s);
    if (method.isEmpty())
        method = u"plain"_s;
    if (method != u"s256"_s && method != u"plain"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"code challenge method not supported"_s);
    QString email = request.queryValue(u"login_hint"_s).trimmed().toLower();
    if (email.isEmpty())
        email = provider + u".user@localbackend.test"_s;
    const QString authCode = inTransaction(m_db, [&] {
        auto user = m_store.userByEmail(email);
        if (!user)
            user = m_store.createUser(email, {}, {}, provider, true);
        return m_store.createFlowState(user->id, challenge, method, provider, m_settings.authCodeSeconds);
    });
    QUrl target(redirectTo);
    QUrlQuery query(target);
    query.addQueryItem(u"code"_s, authCode);
    target.setQuery(query);
    return {303, {{"Location", target.toString(QUrl::FullyEncoded).toUtf8()}}, {}};
}

UserRecord OAuthStandIn::exchangeCode(const QJsonObject &body)
{
    const QString authCode = body.value(u"auth_code"_s).toString();
    const QString verifier = body.value(u"code_verifier"_s).toString();
    if (authCode.isEmpty() || verifier.isEmpty())
        throw ApiError::auth(400, u"validation_failed"_s,
            u"invalid request: both auth code and code verifier should be non-empty"_s);
    const auto state = m_store.flowState(authCode);
    if (!state)
        throw ApiError::auth(
            404, u"flow_state_not_found"_s, u"invalid flow state, no valid flow state found"_s);
    const QString computed = state->method == u"plain"_s
        ? verifier
        : QString::fromLatin1(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    if (computed != state->challenge)
        throw ApiError::auth(
            400, u"bad_code_verifier"_s, u"code challenge does not match previously saved code verifier"_s);
    m_store.deleteFlowState(authCode);
    const auto user = m_store.userById(state->userId);
    if (!user)
        throw ApiError::auth(400, u"user_not_found"_s, u"User not found"_s);
    return *user;
}

UserRecord OAuthStandIn::verifyIdToken(const QJsonObject &body)
{
    // The stand-in identity provider signs its ID tokens with this backend's own secret.
    QJsonObject claims;
    if (m_signer.verify(body.value(u"id_token"_s).toString().toUtf8(), &claims) != TokenSigner::Check::Valid)
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"Bad ID token"_s);
    const QString nonce = body.value(u"nonce"_s).toString();
    const QString expectedNonce = claims.value(u"nonce"_s).toString();
    if (!expectedNonce.isEmpty()
        && expectedNonce
            != QString::fromLatin1(
                QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex()))
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"Nonces mismatch"_s);
    const QString email = claims.value(u"email"_s).toString().toLower();
    if (email.isEmpty())
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"ID token carries no email"_s);
    const QString provider = body.value(u"provider"_s).toString();
    auto user = m_store.userByEmail(email);
    if (!user)
        user = m_store.createUser(email, {}, {}, provider, true);
    return *user;
}

} // namespace localbackend
