#include "localbackend/OAuthStandIn.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/PasswordHasher.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

const QString providerPurpose = u"provider"_s;

/// The fields of an application/x-www-form-urlencoded body.
QHash<QString, QString> formFields(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &part : body.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const auto decoded
            = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        if (eq > 0)
            fields.insert(decoded(part.left(eq)), decoded(part.mid(eq + 1)));
    }
    return fields;
}

int defaultPort(const QUrl &url)
{
    return url.scheme() == u"https"_s ? 443 : url.scheme() == u"http"_s ? 80 : -1;
}

} // namespace

OAuthStandIn::OAuthStandIn(Database &db, AuthStore &store, const LocalBackendSettings &settings,
    const ProviderIdTokens &idTokens, CodeMailer mailCode)
    : m_db(db)
    , m_store(store)
    , m_settings(settings)
    , m_idTokens(idTokens)
    , m_mailCode(std::move(mailCode))
{
}

bool OAuthStandIn::redirectAllowed(const QString &url) const
{
    // Parsed, never compared as text: "http://127.0.0.1:1@evil.example/cb" starts like a loopback
    // address but goes to evil.example.
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.isRelative() || !target.userInfo().isEmpty() || target.host().isEmpty())
        return false;
    return std::any_of(m_settings.allowedRedirectUrls.cbegin(), m_settings.allowedRedirectUrls.cend(),
        [&](const QString &text) {
            const QUrl allowed(text, QUrl::StrictMode);
            if (target.scheme().compare(allowed.scheme(), Qt::CaseInsensitive) != 0
                || target.host().compare(allowed.host(), Qt::CaseInsensitive) != 0)
                return false;
            if (allowed.port() != -1
                && target.port(defaultPort(target)) != allowed.port(defaultPort(allowed)))
                return false;
            const QString path = allowed.path();
            return path.isEmpty() || path == u"/"_s || target.path() == path
                || target.path().startsWith(path.endsWith(u'/') ? path : path + u'/');
        });
}

ProviderSignIn OAuthStandIn::checkedSignIn(const std::function<QString(const QString &)> &field) const
{
    ProviderSignIn signIn;
    signIn.provider = field(u"provider"_s);
    if (signIn.provider != u"google"_s && signIn.provider != u"github"_s && signIn.provider != u"apple"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    signIn.redirectTo = field(u"redirect_to"_s);
    if (!redirectAllowed(signIn.redirectTo))
        throw ApiError::auth(400, u"validation_failed"_s, u"redirect_to is not an allowed address"_s);
    signIn.codeChallenge = field(u"code_challenge"_s);
    signIn.codeChallengeMethod = field(u"code_challenge_method"_s).toLower();
    if (signIn.codeChallenge.isEmpty())
        throw ApiError::auth(400, u"validation_failed"_s, u"PKCE flow requires code_challenge"_s);
    if (signIn.codeChallengeMethod.isEmpty())
        signIn.codeChallengeMethod = u"plain"_s;
    if (signIn.codeChallengeMethod != u"s256"_s && signIn.codeChallengeMethod != u"plain"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"code challenge method not supported"_s);
    return signIn;
}

HttpResponse OAuthStandIn::authorize(const HttpRequest &request)
{
    ProviderSignIn signIn = checkedSignIn([&](const QString &key) { return request.queryValue(key); });
    signIn.email = request.queryValue(u"login_hint"_s).trimmed().toLower();
    return ProviderSignInPage::render(signIn, ProviderSignInPage::Step::Start);
}

HttpResponse OAuthStandIn::submit(const HttpRequest &request)
{
    const QHash<QString, QString> fields = formFields(request.body);
    ProviderSignIn signIn = checkedSignIn([&](const QString &key) { return fields.value(key); });
    signIn.email = fields.value(u"email"_s).trimmed().toLower();
    const QString action = fields.value(u"action"_s);
    using Step = ProviderSignInPage::Step;
    if (!AuthStore::isEmailAddress(signIn.email))
        return ProviderSignInPage::render(signIn, Step::Start, 400, u"Enter a valid email address"_s);
    return inTransaction(m_db, [&] {
        auto user = m_store.userByEmail(signIn.email);
        if (action == u"send_code"_s) {
            if (!user)
                user = m_store.createUser(signIn.email, {}, {}, signIn.provider, false);
            try {
                m_mailCode(*user, providerPurpose, u"Your sign-in code"_s);
            } catch (const ApiError &error) {
                return ProviderSignInPage::render(
                    signIn, Step::Start, error.status, error.body.value(u"msg"_s).toString());
            }
            return ProviderSignInPage::render(signIn, Step::CodeSent);
        }
        if (action == u"code"_s) {
            // A wrong code counts against the code's attempts, so this commits either way.
            const QString code = fields.value(u"code"_s).trimmed();
            if (!user || code.isEmpty() || !m_store.consumeCode(user->id, code, {providerPurpose}))
                return ProviderSignInPage::render(
                    signIn, Step::CodeSent, 400, u"Token has expired or is invalid"_s);
            m_store.recordProof(user->id, false);
            return issueCode(signIn, *user);
        }
        if (action == u"password"_s) {
            // The same answer for an unknown address and a wrong password, as the password grant gives.
            if (!user || user->passwordHash.isEmpty()
                || !PasswordHasher::verify(fields.value(u"password"_s), user->passwordHash))
                return ProviderSignInPage::render(signIn, Step::Start, 400, u"Invalid login credentials"_s);
            if (user->emailConfirmedAt.isEmpty())
                return ProviderSignInPage::render(signIn, Step::Start, 400, u"Email not confirmed"_s);
            return issueCode(signIn, *user);
        }
        return ProviderSignInPage::render(signIn, Step::Start, 400, u"Choose how to sign in"_s);
    });
}

HttpResponse OAuthStandIn::issueCode(const ProviderSignIn &signIn, const UserRecord &user)
{
    // The person proved the address is theirs: only now is the provider linked to the account.
    m_store.linkProvider(user.id, signIn.provider);
    const QString authCode = m_store.createFlowState(user.id, signIn.codeChallenge,
        signIn.codeChallengeMethod, signIn.provider, m_settings.authCodeSeconds);
    QUrl target(signIn.redirectTo);
    QUrlQuery query(target);
    query.addQueryItem(u"code"_s, authCode);
    target.setQuery(query);
    return {
        303, {{"Location", target.toString(QUrl::FullyEncoded).toUtf8()}, {"Cache-Control", "no-store"}}, {}};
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
    // Only the stand-in provider's own tokens: an access token of this backend, signed with another
    // key and for another audience, is never one.
    const auto claims = m_idTokens.verify(body.value(u"id_token"_s).toString().toUtf8());
    if (!claims)
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"Bad ID token"_s);
    const QString nonce = body.value(u"nonce"_s).toString();
    if (nonce.isEmpty()
        || claims->value(u"nonce"_s).toString()
            != QString::fromLatin1(
                QCryptographicHash::hash(nonce.toUtf8(), QCryptographicHash::Sha256).toHex()))
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"Nonces mismatch"_s);
    const QString email = claims->value(u"email"_s).toString().toLower();
    if (email.isEmpty())
        throw ApiError::auth(400, u"bad_oauth_callback"_s, u"ID token carries no email"_s);
    const QString provider = body.value(u"provider"_s).toString();
    if (provider != u"google"_s && provider != u"github"_s && provider != u"apple"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    auto user = m_store.userByEmail(email);
    if (!user)
        return m_store.createUser(email, {}, {}, provider, true);
    // The provider vouches for the address.
    m_store.recordProof(user->id, false);
    m_store.linkProvider(user->id, provider);
    return *m_store.userById(user->id);
}

} // namespace localbackend
