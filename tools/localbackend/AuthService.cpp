#include "localbackend/AuthService.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"
#include "localbackend/Mailbox.h"
#include "localbackend/PasswordHasher.h"
#include "localbackend/SecretCompare.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QJsonObject bodyObject(const HttpRequest &request)
{
    if (request.body.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ApiError::auth(
            400, u"bad_json"_s, u"Could not parse request body as JSON: "_s + error.errorString());
    return doc.object();
}

QString validEmail(const QJsonObject &body)
{
    const QString email = body.value(u"email"_s).toString().trimmed().toLower();
    if (email.isEmpty())
        throw ApiError::auth(400, u"validation_failed"_s, u"An email address is required"_s);
    if (!AuthStore::isEmailAddress(email))
        throw ApiError::auth(
            400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    return email;
}

QByteArray bearer(const HttpRequest &request)
{
    const QByteArray header = request.header("authorization");
    if (header.size() > 7 && header.left(7).toLower() == "bearer ")
        return header.mid(7).trimmed();
    return {};
}
const QString sessionEnded = u"JWT session has ended"_s;
// A sign-up code mailed on request (not by a password sign-up).
const QString otpSignupPurpose = u"otp_signup"_s;

bool invitationPending(Database &db, const QString &email)
{
    return !db.query(
                  u"SELECT 1 FROM workspace_invites WHERE status = 'pending' AND lower(email) = ?"_s, {email})
                .rows.isEmpty();
}

} // namespace

AuthService::AuthService(Database &db, const LocalBackendSettings &settings, Mailbox &mailbox)
    : m_db(db)
    , m_settings(settings)
    , m_mailbox(mailbox)
    , m_store(db)
    , m_signer(settings.jwtSecret)
    , m_idTokens(settings.jwtSecret)
    , m_oauth(db, m_store, settings, m_idTokens,
          [this](const UserRecord &user, const QString &purpose, const QString &subject) {
              mailCode(user, purpose, subject);
          })
{
}

HttpResponse AuthService::handle(const HttpRequest &request)
{
    const QString endpoint = request.path.mid(QStringLiteral("/auth/v1/").size());
    const QByteArray &method = request.method;
    if (method == "GET" && endpoint == u"authorize"_s)
        return m_oauth.authorize(request);
    if (method == "POST" && endpoint == u"authorize"_s)
        return m_oauth.submit(request);
    if (method == "GET" && endpoint == u"user"_s)
        return currentUser(request);
    // Names this backend, so the run command can tell it from whatever else holds the port.
    if (method == "GET" && endpoint == u"health"_s)
        return jsonReply(200,
            QJsonObject {{u"version"_s, u"velto-localbackend"_s}, {u"name"_s, u"GoTrue"_s},
                {u"description"_s, u"The local backend's auth service"_s}});
    if (method == "GET" && endpoint == u"settings"_s)
        return jsonReply(200,
            QJsonObject {{u"external"_s,
                             QJsonObject {{u"email"_s, true}, {u"google"_s, true}, {u"github"_s, true},
                                 {u"apple"_s, true}}},
                {u"disable_signup"_s, false}, {u"mailer_autoconfirm"_s, !m_settings.requireEmailConfirmation},
                {u"phone_autoconfirm"_s, false}, {u"sms_provider"_s, u""_s}, {u"saml_enabled"_s, false}});
    if (method == "DELETE" && endpoint.startsWith(u"admin/users/"_s))
        return deleteUserAsAdmin(request, endpoint.mid(QStringLiteral("admin/users/").size()));
    if (method != "POST" && method != "PUT")
        throw ApiError::auth(404, u"not_found"_s, u"Not found"_s);
    const QJsonObject body = bodyObject(request);
    return inTransaction(m_db, [&] {
        if (method == "PUT" && endpoint == u"user"_s)
            return updateUser(request, body);
        if (method == "POST") {
            if (endpoint == u"signup"_s)
                return signUp(body);
            if (endpoint == u"token"_s)
                return token(request, body);
            if (endpoint == u"otp"_s || endpoint == u"magiclink"_s)
                return sendOtp(body);
            if (endpoint == u"verify"_s)
                return verify(body);
            if (endpoint == u"logout"_s)
                return logout(request);
        }
        throw ApiError::auth(404, u"not_found"_s, u"Not found"_s);
    });
}

HttpResponse AuthService::deleteUserAsAdmin(const HttpRequest &request, const QString &userId)
{
    const QByteArray token = bearer(request);
    if (token.isEmpty())
        throw ApiError::auth(401, u"no_authorization"_s, u"This endpoint requires a Bearer token"_s);
    if (m_settings.serviceRoleKey.isEmpty() || !secretsEqual(token, m_settings.serviceRoleKey))
        throw ApiError::auth(403, u"not_admin"_s, u"User not allowed"_s);
    const QUuid id = QUuid::fromString(userId);
    if (id.isNull())
        throw ApiError::auth(404, u"user_not_found"_s, u"User not found"_s);
    return inTransaction(m_db, [&] {
        const QString canonical = id.toString(QUuid::WithoutBraces).toLower();
        if (!m_store.userById(canonical))
            throw ApiError::auth(404, u"user_not_found"_s, u"User not found"_s);
        // Their sessions, the workspaces they own and their memberships go with them.
        m_db.query(u"DELETE FROM auth_users WHERE id = ?"_s, {canonical});
        return jsonReply(200, QJsonObject {});
    });
}

QJsonObject AuthService::startSession(const QString &userId)
{
    return inTransaction(m_db, [&] {
        const auto user = m_store.userById(userId);
        if (!user)
            throw ApiError::auth(404, u"user_not_found"_s, u"User not found"_s);
        return issueSession(*user, m_store.createSession(user->id));
    });
}

QJsonObject AuthService::issueSession(const UserRecord &user, const QString &sessionId)
{
    m_store.markSignedIn(user.id);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 expiresAt = now + m_settings.accessTokenSeconds;
    const QJsonObject claims {{u"iss"_s, u"localbackend/auth/v1"_s}, {u"aud"_s, u"authenticated"_s},
        {u"sub"_s, user.id}, {u"email"_s, user.email}, {u"phone"_s, u""_s}, {u"role"_s, u"authenticated"_s},
        {u"aal"_s, u"aal1"_s}, {u"session_id"_s, sessionId}, {u"iat"_s, now}, {u"exp"_s, expiresAt},
        {u"app_metadata"_s, user.appMetadata}, {u"user_metadata"_s, user.userMetadata},
        {u"is_anonymous"_s, false}};
    QJsonObject fresh = m_store.userById(user.id).value_or(user).toJson();
    return QJsonObject {{u"access_token"_s, QString::fromLatin1(m_signer.sign(claims))},
        {u"token_type"_s, u"bearer"_s}, {u"expires_in"_s, m_settings.accessTokenSeconds},
        {u"expires_at"_s, expiresAt}, {u"refresh_token"_s, m_store.issueRefreshToken(sessionId)},
        {u"user"_s, fresh}};
}

std::optional<AuthContext> AuthService::contextForToken(const QByteArray &token, QString *reason)
{
    QJsonObject claims;
    const TokenSigner::Check check = m_signer.verify(token, &claims);
    if (check != TokenSigner::Check::Valid) {
        if (reason)
            *reason = check == TokenSigner::Check::Expired ? u"JWT expired"_s : u"invalid JWT"_s;
        return std::nullopt;
    }
    AuthContext context {claims.value(u"sub"_s).toString(), claims.value(u"email"_s).toString(),
        claims.value(u"session_id"_s).toString(), qint64(claims.value(u"exp"_s).toDouble())};
    if (context.userId.isEmpty() || !m_store.sessionExists(context.sessionId)) {
        if (reason)
            *reason = sessionEnded;
        return std::nullopt;
    }
    return context;
}

AuthContext AuthService::authenticate(const HttpRequest &request, Protocol protocol)
{
    const QByteArray token = bearer(request);
    if (token.isEmpty() || secretsEqual(token, m_settings.anonKey))
        return {};
    QString reason;
    if (auto context = contextForToken(token, &reason))
        return *context;
    const bool expired = reason == u"JWT expired"_s;
    switch (protocol) {
    case Protocol::Rest:
        throw ApiError::postgrest(401, expired ? u"PGRST303"_s : u"PGRST301"_s, reason);
    case Protocol::Auth:
        if (reason == sessionEnded)
            throw ApiError::auth(
                403, u"session_not_found"_s, u"Session from session_id claim in JWT does not exist"_s);
        throw ApiError::auth(
            403, u"bad_jwt"_s, u"invalid JWT: unable to parse or verify signature, "_s + reason);
    case Protocol::Storage:
        throw ApiError::storage(403, u"Unauthorized"_s, reason);
    default:
        throw ApiError::gateway(401, u"Invalid JWT"_s, reason);
    }
}

HttpResponse AuthService::signUp(const QJsonObject &body)
{
    const QString email = validEmail(body);
    const QString password = body.value(u"password"_s).toString();
    if (password.size() < 6)
        throw ApiError::weakPassword();
    if (m_store.userByEmail(email))
        throw ApiError::auth(422, u"user_already_exists"_s, u"User already registered"_s);
    // An address a workspace invited is confirmed by its holder before anyone can own it.
    const bool confirm = m_settings.requireEmailConfirmation || invitationPending(m_db, email);
    // Confirmed at once is not proven: such an account accepts no invitation until it proves the address.
    const UserRecord user
        = m_store.createUser(email, PasswordHasher::hash(password, m_settings.passwordIterations),
            body.value(u"data"_s).toObject(), u"email"_s, !confirm, false);
    if (confirm) {
        mailCode(user, u"signup"_s, u"Confirm your signup"_s);
        return jsonReply(200, user.toJson());
    }
    return jsonReply(200, issueSession(user, m_store.createSession(user.id)));
}

HttpResponse AuthService::token(const HttpRequest &request, const QJsonObject &body)
{
    const QString grant = request.queryValue(u"grant_type"_s);
    if (grant == u"password"_s)
        return passwordGrant(body);
    if (grant == u"refresh_token"_s)
        return refreshGrant(body);
    if (grant == u"pkce"_s)
        return pkceGrant(body);
    if (grant == u"id_token"_s)
        return idTokenGrant(body);
    throw ApiError::auth(400, u"invalid_credentials"_s, u"unsupported_grant_type"_s);
}

HttpResponse AuthService::passwordGrant(const QJsonObject &body)
{
    const QString email = body.value(u"email"_s).toString().trimmed().toLower();
    const QString password = body.value(u"password"_s).toString();
    const auto user = m_store.userByEmail(email);
    // Same answer for an unknown address and a wrong password.
    if (!user || user->passwordHash.isEmpty() || !PasswordHasher::verify(password, user->passwordHash))
        throw ApiError::auth(400, u"invalid_credentials"_s, u"Invalid login credentials"_s);
    if (user->emailConfirmedAt.isEmpty())
        throw ApiError::auth(400, u"email_not_confirmed"_s, u"Email not confirmed"_s);
    return jsonReply(200, issueSession(*user, m_store.createSession(user->id)));
}

HttpResponse AuthService::refreshGrant(const QJsonObject &body)
{
    const QString token = body.value(u"refresh_token"_s).toString();
    QString sessionId, userId;
    switch (m_store.useRefreshToken(token, &sessionId, &userId)) {
    case AuthStore::RefreshOutcome::Unknown:
        throw ApiError::auth(
            400, u"refresh_token_not_found"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
    case AuthStore::RefreshOutcome::AlreadyUsed:
        // The session just ended must stay ended, so this is committed before answering.
        m_db.commit();
        m_db.begin();
        throw ApiError::auth(400, u"refresh_token_already_used"_s, u"Invalid Refresh Token: Already Used"_s);
    case AuthStore::RefreshOutcome::Rotated:
        break;
    }
    const auto user = m_store.userById(userId);
    if (!user)
        throw ApiError::auth(400, u"user_not_found"_s, u"User not found"_s);
    return jsonReply(200, issueSession(*user, sessionId));
}

HttpResponse AuthService::pkceGrant(const QJsonObject &body)
{
    const UserRecord user = m_oauth.exchangeCode(body);
    return jsonReply(200, issueSession(user, m_store.createSession(user.id)));
}

HttpResponse AuthService::idTokenGrant(const QJsonObject &body)
{
    const UserRecord user = m_oauth.verifyIdToken(body);
    return jsonReply(200, issueSession(user, m_store.createSession(user.id)));
}

void AuthService::mailCode(const UserRecord &user, const QString &purpose, const QString &subject)
{
    const qint64 since = m_store.secondsSinceLastCode(user.id);
    if (since >= 0 && since < m_settings.oneTimeCodeResendSeconds) {
        throw ApiError::auth(429, u"over_email_send_rate_limit"_s,
            u"For security purposes, you can only request this after %1 seconds."_s.arg(
                m_settings.oneTimeCodeResendSeconds - since));
    }
    const QString code = m_store.issueCode(user.id, purpose, m_settings.oneTimeCodeSeconds);
    m_mailbox.deliver({user.email, subject, u"Your code is %1"_s.arg(code), code});
}

HttpResponse AuthService::sendOtp(const QJsonObject &body)
{
    const QString email = validEmail(body);
    auto user = m_store.userByEmail(email);
    if (!user) {
        if (!body.value(u"create_user"_s).toBool(true))
            throw ApiError::auth(422, u"otp_disabled"_s, u"Signups not allowed for otp"_s);
        user = m_store.createUser(email, {}, body.value(u"data"_s).toObject(), u"email"_s, false);
    }
    // As the hosted service does: a new address gets a sign-up code, a confirmed one a magic-link code.
    // This sign-up code confirms no password: whoever proves the address with it owns the account.
    const bool confirmed = !user->emailConfirmedAt.isEmpty();
    mailCode(*user, confirmed ? u"magiclink"_s : otpSignupPurpose,
        confirmed ? u"Your sign-in code"_s : u"Confirm your signup"_s);
    return jsonReply(200, QJsonObject {});
}

HttpResponse AuthService::verify(const QJsonObject &body)
{
    const QString type = body.value(u"type"_s).toString();
    if (type != u"signup"_s && type != u"email"_s && type != u"magiclink"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"Verify requires a verification type"_s);
    const QString email = validEmail(body);
    const QString code = body.value(u"token"_s).toString().trimmed();
    const auto user = m_store.userByEmail(email);
    // "email" takes either kind of code; "signup" and "magiclink" only their own.
    const QStringList purposes = type == u"email"_s
        ? QStringList {u"signup"_s, otpSignupPurpose, u"magiclink"_s}
        : type == u"signup"_s ? QStringList {u"signup"_s, otpSignupPurpose}
                              : QStringList {type};
    QString purpose;
    if (!user || code.isEmpty() || !m_store.consumeCode(user->id, code, purposes, &purpose)) {
        // Failed attempts are counted even though the request fails.
        m_db.commit();
        m_db.begin();
        throw ApiError::auth(403, u"otp_expired"_s, u"Token has expired or is invalid"_s);
    }
    // Only the code mailed by a password sign-up confirms that password.
    m_store.recordProof(user->id, purpose == u"signup"_s);
    return jsonReply(200, issueSession(*m_store.userById(user->id), m_store.createSession(user->id)));
}

HttpResponse AuthService::currentUser(const HttpRequest &request)
{
    const AuthContext context = authenticate(request, Protocol::Auth);
    if (!context.isUser())
        throw ApiError::auth(401, u"no_authorization"_s, u"This endpoint requires a valid Bearer token"_s);
    const auto user = m_store.userById(context.userId);
    if (!user)
        throw ApiError::auth(403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
    return jsonReply(200, user->toJson());
}

HttpResponse AuthService::updateUser(const HttpRequest &request, const QJsonObject &body)
{
    const AuthContext context = authenticate(request, Protocol::Auth);
    if (!context.isUser())
        throw ApiError::auth(401, u"no_authorization"_s, u"This endpoint requires a valid Bearer token"_s);
    auto user = m_store.userById(context.userId);
    if (!user)
        throw ApiError::auth(403, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
    if (body.contains(u"email"_s) && body.value(u"email"_s).toString().toLower() != user->email)
        throw ApiError::auth(
            422, u"email_change_not_supported"_s, u"Changing the email address is not supported here"_s);
    if (body.contains(u"password"_s)) {
        const QString password = body.value(u"password"_s).toString();
        if (password.size() < 6)
            throw ApiError::weakPassword();
        user->passwordHash = PasswordHasher::hash(password, m_settings.passwordIterations);
    }
    const QJsonObject data = body.value(u"data"_s).toObject();
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.value().isNull())
            user->userMetadata.remove(it.key());
        else
            user->userMetadata.insert(it.key(), it.value());
    }
    m_store.saveProfile(*user);
    return jsonReply(200, m_store.userById(user->id)->toJson());
}

HttpResponse AuthService::logout(const HttpRequest &request)
{
    const AuthContext context = authenticate(request, Protocol::Auth);
    if (!context.isUser())
        throw ApiError::auth(401, u"no_authorization"_s, u"This endpoint requires a valid Bearer token"_s);
    QString scope = request.queryValue(u"scope"_s);
    if (scope.isEmpty())
        scope = u"global"_s;
    if (scope != u"global"_s && scope != u"local"_s && scope != u"others"_s)
        throw ApiError::auth(400, u"validation_failed"_s, u"Unsupported logout scope \"%1\""_s.arg(scope));
    m_store.endSessions(context.userId, context.sessionId, scope);
    return HttpResponse::empty(204);
}

} // namespace localbackend
