#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace localbackend {

class Database;

struct UserRecord {
    QString id;
    QString email;
    QString passwordHash;
    QString emailConfirmedAt;
    QString lastSignInAt;
    QString createdAt;
    QString updatedAt;
    QJsonObject userMetadata;
    QJsonObject appMetadata;

    /// The GoTrue user object.
    QJsonObject toJson() const;
};

/// Users, sessions, refresh tokens, one-time codes and PKCE flow states in the backend's SQLite file.
/// Tokens and codes are stored only as SHA-256 hashes.
class AuthStore {
public:
    explicit AuthStore(Database &db);
    static void createTables(Database &db);

    std::optional<UserRecord> userByEmail(const QString &email);
    std::optional<UserRecord> userById(const QString &id);
    /// `confirmed` alone (a sign-up confirmed at once) does not prove the address; `proven` says
    /// whoever creates the account vouches for it (the operator, an identity provider).
    UserRecord createUser(const QString &email, const QString &passwordHash, const QJsonObject &metadata,
        const QString &provider, bool confirmed, bool proven = true);
    /// The address was just proven by a one-time code or an identity provider: it is confirmed,
    /// and an account never confirmed before now belongs to whoever proved it, so its password and
    /// sessions from before are void, unless `keepPassword` (the code confirms that password's sign-up).
    void recordProof(const QString &userId, bool keepPassword);
    /// Whether the address was ever proven (invitations go only to such accounts).
    bool emailProven(const QString &userId);
    /// Adds an identity provider to the user's app_metadata "providers".
    void linkProvider(const QString &userId, const QString &provider);
    void markSignedIn(const QString &userId);
    void saveProfile(const UserRecord &user);

    QString createSession(const QString &userId);
    bool sessionExists(const QString &sessionId);
    /// scope "local": this session; "global": all of the user's; "others": all but this one.
    void endSessions(const QString &userId, const QString &sessionId, const QString &scope);

    QString issueRefreshToken(const QString &sessionId);
    enum class RefreshOutcome { Rotated, Unknown, AlreadyUsed };
    /// Revokes the token and returns its session; a revoked token ends its whole session.
    RefreshOutcome useRefreshToken(const QString &token, QString *sessionId, QString *userId);

    /// purpose "signup" (confirms a new address) or "magiclink" (signs in a confirmed one).
    QString issueCode(const QString &userId, const QString &purpose, int lifetimeSeconds);
    /// Seconds since the last code for this user was issued, or -1.
    qint64 secondsSinceLastCode(const QString &userId);
    /// Uses up a code issued for one of `purposes` (the one it was issued for goes to `purpose`);
    /// a wrong code counts against the code's attempts.
    bool consumeCode(
        const QString &userId, const QString &code, const QStringList &purposes, QString *purpose = nullptr);

    QString createFlowState(const QString &userId, const QString &challenge, const QString &method,
        const QString &provider, int lifetimeSeconds);
    struct FlowState {
        QString userId;
        QString challenge;
        QString method;
        QString provider;
    };
    std::optional<FlowState> flowState(const QString &authCode);
    void deleteFlowState(const QString &authCode);

    static bool isEmailAddress(const QString &email);
    static QString randomToken(int bytes);
    static QString hashed(const QString &secret);

private:
    Database &m_db;
};

} // namespace localbackend
