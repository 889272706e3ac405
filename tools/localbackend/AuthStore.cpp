#include "localbackend/AuthStore.h"

#include "localbackend/Database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace localbackend {

using namespace Qt::StringLiterals;

namespace {

QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'+00:00'"_s);
}

QJsonObject parseObject(const QVariant &text)
{
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QString userColumns
    = u"id, email, password_hash, email_confirmed_at, last_sign_in_at, created_at, updated_at,"
      u" user_metadata, app_metadata"_s;

UserRecord userFromRow(const QVariantList &row)
{
    UserRecord user;
    user.id = row.at(0).toString();
    user.email = row.at(1).toString();
    user.passwordHash = row.at(2).toString();
    user.emailConfirmedAt = row.at(3).toString();
    user.lastSignInAt = row.at(4).toString();
    user.createdAt = row.at(5).toString();
    user.updatedAt = row.at(6).toString();
    user.userMetadata = parseObject(row.at(7));
    user.appMetadata = parseObject(row.at(8));
    return user;
}

} // namespace

QJsonObject UserRecord::toJson() const
{
    const bool confirmed = !emailConfirmedAt.isEmpty();
    QJsonArray identities;
    for (const QJsonValue &provider : appMetadata.value(u"providers"_s).toArray()) {
        // One identity per provider the account signs in with; the stand-in providers know the
        // person by this account's id.
        const QString identityId
            = QUuid::createUuidV5(QUuid::fromString(id), provider.toString()).toString(QUuid::WithoutBraces);
        QJsonObject identity {{u"identity_id"_s, identityId}, {u"id"_s, id}, {u"user_id"_s, id},
            {u"identity_data"_s,
                QJsonObject {{u"email"_s, email}, {u"email_verified"_s, confirmed},
                    {u"phone_verified"_s, false}, {u"sub"_s, id}}},
            {u"provider"_s, provider}, {u"created_at"_s, createdAt}, {u"updated_at"_s, updatedAt},
            {u"email"_s, email}};
        if (!lastSignInAt.isEmpty())
            identity.insert(u"last_sign_in_at"_s, lastSignInAt);
        identities.append(identity);
    }
    QJsonObject json {{u"id"_s, id}, {u"aud"_s, u"authenticated"_s}, {u"role"_s, u"authenticated"_s},
        {u"email"_s, email}, {u"phone"_s, u""_s}, {u"app_metadata"_s, appMetadata},
        {u"user_metadata"_s, userMetadata}, {u"identities"_s, identities}, {u"created_at"_s, createdAt},
        {u"updated_at"_s, updatedAt}, {u"is_anonymous"_s, false}};
    // GoTrue leaves out the times that have not happened yet.
    if (confirmed) {
        json.insert(u"email_confirmed_at"_s, emailConfirmedAt);
        json.insert(u"confirmed_at"_s, emailConfirmedAt);
    }
    if (!lastSignInAt.isEmpty())
        json.insert(u"last_sign_in_at"_s, lastSignInAt);
    return json;
}

AuthStore::AuthStore(Database &db)
    : m_db(db)
{
}

void AuthStore::createTables(Database &db)
{
    db.execScript(
        u"CREATE TABLE IF NOT EXISTS auth_users ("
        u" id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, password_hash TEXT,"
        u" email_confirmed_at TEXT, email_proven_at TEXT, last_sign_in_at TEXT, created_at TEXT NOT NULL, "
        u"updated_at TEXT NOT NULL,"
        u" user_metadata TEXT NOT NULL DEFAULT '{}', app_metadata TEXT NOT NULL DEFAULT '{}');"
        u"CREATE TABLE IF NOT EXISTS auth_sessions ("
        u" id TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
        u" created_at TEXT NOT NULL);"
        u"CREATE TABLE IF NOT EXISTS auth_refresh_tokens ("
        u" token_hash TEXT PRIMARY KEY,"
        u" session_id TEXT NOT NULL REFERENCES auth_sessions(id) ON DELETE CASCADE,"
        u" revoked INTEGER NOT NULL DEFAULT 0);"
        u"CREATE TABLE IF NOT EXISTS auth_one_time_codes ("
        u" id INTEGER PRIMARY KEY, user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
        u" purpose TEXT NOT NULL, code_hash TEXT NOT NULL, issued_at INTEGER NOT NULL, expires_at INTEGER "
        u"NOT NULL,"
        u" attempts INTEGER NOT NULL DEFAULT 0);"
        u"CREATE TABLE IF NOT EXISTS auth_flow_states ("
        u" code_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES auth_users(id) ON DELETE CASCADE,"
        u" challenge TEXT NOT NULL, method TEXT NOT NULL, provider TEXT NOT NULL, expires_at INTEGER NOT "
        u"NULL);"
        u"CREATE TABLE IF NOT EXISTS storage_objects ("
        u" bucket TEXT NOT NULL, path TEXT NOT NULL, owner TEXT, content_type TEXT NOT NULL,"
        u" data BLOB NOT NULL, id TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
        u" PRIMARY KEY (bucket, path));"_s);
    // Data files from before proofs were recorded: their addresses count as unproven.
    if (db.query(u"SELECT 1 FROM pragma_table_info('auth_users') WHERE name = 'email_proven_at'"_s)
            .rows.isEmpty())
        db.execScript(u"ALTER TABLE auth_users ADD COLUMN email_proven_at TEXT;"_s);
}

std::optional<UserRecord> AuthStore::userByEmail(const QString &email)
{
    const SqlRows rows
        = m_db.query(u"SELECT "_s + userColumns + u" FROM auth_users WHERE email = ?"_s, {email});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return userFromRow(rows.rows.first());
}

std::optional<UserRecord> AuthStore::userById(const QString &id)
{
    const SqlRows rows = m_db.query(u"SELECT "_s + userColumns + u" FROM auth_users WHERE id = ?"_s, {id});
    if (rows.rows.isEmpty())
        return std::nullopt;
    return userFromRow(rows.rows.first());
}

UserRecord AuthStore::createUser(const QString &email, const QString &passwordHash,
    const QJsonObject &metadata, const QString &provider, bool confirmed, bool proven)
{
    UserRecord user;
    user.id = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    user.email = email.toLower();
    user.passwordHash = passwordHash;
    user.createdAt = user.updatedAt = nowText();
    user.emailConfirmedAt = confirmed ? user.createdAt : QString();
    user.userMetadata = metadata;
    user.appMetadata = QJsonObject {{u"provider"_s, provider}, {u"providers"_s, QJsonArray {provider}}};
    m_db.query(u"INSERT INTO auth_users (id, email, password_hash, email_confirmed_at, email_proven_at,"
               u" created_at, updated_at, user_metadata, app_metadata) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        {user.id, user.email, passwordHash.isEmpty() ? QVariant() : QVariant(passwordHash),
            confirmed ? QVariant(user.createdAt) : QVariant(),
            confirmed && proven ? QVariant(user.createdAt) : QVariant(), user.createdAt, user.updatedAt,
            compact(user.userMetadata), compact(user.appMetadata)});
    return user;
}

void AuthStore::recordProof(const QString &userId, bool keepPassword)
{
    const SqlRows rows = m_db.query(u"SELECT email_proven_at FROM auth_users WHERE id = ?"_s, {userId});
    if (rows.rows.isEmpty())
        return;
    const QString now = nowText();
    // An address confirmed at once (no confirmation asked) is still unproven: whoever registered it
    // first, with a password or a session of their own, does not keep a way in after the first proof.
    if (rows.rows.first().first().isNull() && !keepPassword) {
        m_db.query(
            u"UPDATE auth_users SET password_hash = NULL, updated_at = ? WHERE id = ?"_s, {now, userId});
        m_db.query(u"DELETE FROM auth_sessions WHERE user_id = ?"_s, {userId});
    }
    m_db.query(
        u"UPDATE auth_users SET email_confirmed_at = coalesce(email_confirmed_at, ?), email_proven_at = ?"
        u" WHERE id = ?"_s,
        {now, now, userId});
}

bool AuthStore::emailProven(const QString &userId)
{
    const SqlRows rows = m_db.query(u"SELECT email_proven_at FROM auth_users WHERE id = ?"_s, {userId});
    return !rows.rows.isEmpty() && !rows.rows.first().first().isNull();
}

void AuthStore::linkProvider(const QString &userId, const QString &provider)
{
    const auto user = userById(userId);
    if (!user)
        return;
    QJsonObject metadata = user->appMetadata;
    QJsonArray providers = metadata.value(u"providers"_s).toArray();
    if (providers.contains(provider))
        return;
    providers.append(provider);
    metadata.insert(u"providers"_s, providers);
    m_db.query(u"UPDATE auth_users SET app_metadata = ?, updated_at = ? WHERE id = ?"_s,
        {compact(metadata), nowText(), userId});
}

void AuthStore::markSignedIn(const QString &userId)
{
    m_db.query(u"UPDATE auth_users SET last_sign_in_at = ? WHERE id = ?"_s, {nowText(), userId});
}

void AuthStore::saveProfile(const UserRecord &user)
{
    m_db.query(u"UPDATE auth_users SET password_hash = ?, user_metadata = ?, updated_at = ? WHERE id = ?"_s,
        {user.passwordHash.isEmpty() ? QVariant() : QVariant(user.passwordHash), compact(user.userMetadata),
            nowText(), user.id});
}

QString AuthStore::createSession(const QString &userId)
{
    const QString id = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    m_db.query(
        u"INSERT INTO auth_sessions (id, user_id, created_at) VALUES (?, ?, ?)"_s, {id, userId, nowText()});
    return id;
}

bool AuthStore::sessionExists(const QString &sessionId)
{
    return !m_db.query(u"SELECT 1 FROM auth_sessions WHERE id = ?"_s, {sessionId}).rows.isEmpty();
}

void AuthStore::endSessions(const QString &userId, const QString &sessionId, const QString &scope)
{
    if (scope == u"global"_s)
        m_db.query(u"DELETE FROM auth_sessions WHERE user_id = ?"_s, {userId});
    else if (scope == u"others"_s)
        m_db.query(u"DELETE FROM auth_sessions WHERE user_id = ? AND id <> ?"_s, {userId, sessionId});
    else
        m_db.query(u"DELETE FROM auth_sessions WHERE id = ?"_s, {sessionId});
}

QString AuthStore::issueRefreshToken(const QString &sessionId)
{
    const QString token = randomToken(24);
    m_db.query(u"INSERT INTO auth_refresh_tokens (token_hash, session_id) VALUES (?, ?)"_s,
        {hashed(token), sessionId});
    return token;
}

AuthStore::RefreshOutcome AuthStore::useRefreshToken(
    const QString &token, QString *sessionId, QString *userId)
{
    const SqlRows rows
        = m_db.query(u"SELECT t.session_id, t.revoked, s.user_id FROM auth_refresh_tokens AS t"
                     u" JOIN auth_sessions AS s ON s.id = t.session_id WHERE t.token_hash = ?"_s,
            {hashed(token)});
    if (rows.rows.isEmpty())
        return RefreshOutcome::Unknown;
    const QVariantList row = rows.rows.first();
    if (row.at(1).toInt() != 0) {
        // A reused token means it leaked: end the session it belongs to.
        m_db.query(u"DELETE FROM auth_sessions WHERE id = ?"_s, {row.at(0)});
        return RefreshOutcome::AlreadyUsed;
    }
    m_db.query(u"UPDATE auth_refresh_tokens SET revoked = 1 WHERE token_hash = ?"_s, {hashed(token)});
    *sessionId = row.at(0).toString();
    *userId = row.at(2).toString();
    return RefreshOutcome::Rotated;
}

QString AuthStore::issueCode(const QString &userId, const QString &purpose, int lifetimeSeconds)
{
    const QString code
        = QString::number(QRandomGenerator::system()->bounded(1000000)).rightJustified(6, u'0');
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    m_db.query(u"DELETE FROM auth_one_time_codes WHERE user_id = ?"_s, {userId});
    m_db.query(u"INSERT INTO auth_one_time_codes (user_id, purpose, code_hash, issued_at, expires_at)"
               u" VALUES (?, ?, ?, ?, ?)"_s,
        {userId, purpose, hashed(userId + u':' + code), now, now + lifetimeSeconds});
    return code;
}

qint64 AuthStore::secondsSinceLastCode(const QString &userId)
{
    const SqlRows rows
        = m_db.query(u"SELECT max(issued_at) FROM auth_one_time_codes WHERE user_id = ?"_s, {userId});
    if (rows.rows.isEmpty() || rows.rows.first().at(0).isNull())
        return -1;
    return QDateTime::currentSecsSinceEpoch() - rows.rows.first().at(0).toLongLong();
}

bool AuthStore::consumeCode(
    const QString &userId, const QString &code, const QStringList &purposes, QString *purpose)
{
    constexpr int maxAttempts = 10;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const SqlRows rows
        = m_db.query(u"SELECT id, code_hash, expires_at, attempts, purpose FROM auth_one_time_codes"
                     u" WHERE user_id = ?"_s,
            {userId});
    for (const QVariantList &row : rows.rows) {
        if (!purposes.contains(row.at(4).toString()))
            continue;
        if (row.at(2).toLongLong() < now || row.at(3).toInt() >= maxAttempts)
            continue;
        if (row.at(1).toString() == hashed(userId + u':' + code)) {
            m_db.query(u"DELETE FROM auth_one_time_codes WHERE id = ?"_s, {row.at(0)});
            if (purpose)
                *purpose = row.at(4).toString();
            return true;
        }
        m_db.query(u"UPDATE auth_one_time_codes SET attempts = attempts + 1 WHERE id = ?"_s, {row.at(0)});
    }
    return false;
}

QString AuthStore::createFlowState(const QString &userId, const QString &challenge, const QString &method,
    const QString &provider, int lifetimeSeconds)
{
    const QString code = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    m_db.query(u"INSERT INTO auth_flow_states (code_hash, user_id, challenge, method, provider, expires_at)"
               u" VALUES (?, ?, ?, ?, ?, ?)"_s,
        {hashed(code), userId, challenge, method, provider,
            QDateTime::currentSecsSinceEpoch() + lifetimeSeconds});
    return code;
}

std::optional<AuthStore::FlowState> AuthStore::flowState(const QString &authCode)
{
    const SqlRows rows = m_db.query(u"SELECT user_id, challenge, method, provider FROM auth_flow_states"
                                    u" WHERE code_hash = ? AND expires_at >= ?"_s,
        {hashed(authCode), QDateTime::currentSecsSinceEpoch()});
    if (rows.rows.isEmpty())
        return std::nullopt;
    const QVariantList row = rows.rows.first();
    return FlowState {row.at(0).toString(), row.at(1).toString(), row.at(2).toString(), row.at(3).toString()};
}

void AuthStore::deleteFlowState(const QString &authCode)
{
    m_db.query(u"DELETE FROM auth_flow_states WHERE code_hash = ?"_s, {hashed(authCode)});
}

bool AuthStore::isEmailAddress(const QString &email)
{
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"_s);
    return email.size() <= 255 && pattern.match(email).hasMatch();
}

QString AuthStore::randomToken(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    for (char &c : data)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString AuthStore::hashed(const QString &secret)
{
    return QString::fromLatin1(QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace localbackend
