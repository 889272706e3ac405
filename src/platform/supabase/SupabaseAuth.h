#pragma once

#include "platform/supabase/AuthSession.h"
#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/SupabaseError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class SessionStore;
class SessionWriter;
class WebAuthenticationSession;

/// What an update of the signed-in user changes; absent fields are not sent.
struct UserAttributes {
    std::optional<QString> email;
    std::optional<QString> password;
    /// Sent as is: a key holding JSON null clears that metadata entry.
    std::optional<QJsonObject> data;
};

/// The authentication service (GoTrue): sign-in flows, the session kept in the session store,
/// renewal before expiry, and the stream of authentication events.
class SupabaseAuth : public QObject {
    Q_OBJECT
public:
    enum class OtpType { Signup, Email, Magiclink };
    enum class SignOutScope { Global, Local, Others };

    SupabaseAuth(HttpTransport *transport, QUrl authUrl, QString apiKey, SessionStore *store,
        QString storageKey, QObject *parent = nullptr);

    QCoro::Task<AuthSession> signInWithPassword(const QString &email, const QString &password);
    /// Sends a one-time code to the address.
    QCoro::Task<> signInWithOtp(
        const QString &email, bool shouldCreateUser = true, const QJsonObject &data = {});
    QCoro::Task<AuthSession> verifyOtp(const QString &email, const QString &token, OtpType type);

    /// The provider's sign-in page, with a fresh PKCE challenge whose verifier stays in this
    /// process until the callback comes back (or the next sign-in replaces it).
    /// queryParams go to the provider as they are (login_hint, prompt, …).
    QUrl authorizeUrl(const QString &provider, const QUrl &redirectTo, const QStringList &scopes = {},
        const QList<QPair<QString, QString>> &queryParams = {});
    /// Opens authorizeUrl() through the web session and exchanges the code it returns.
    QCoro::Task<AuthSession> signInWithOAuth(const QString &provider, const QUrl &redirectTo,
        WebAuthenticationSession &webSession, const QStringList &scopes = {},
        const QList<QPair<QString, QString>> &queryParams = {});
    /// Exchanges the code of a sign-in callback. Refuses, without a request, a callback for
    /// which this process issued no verifier, one that does not match the redirect address,
    /// and one that carries tokens in its fragment.
    QCoro::Task<AuthSession> exchangeCodeForSession(const QUrl &callbackUrl);
    /// The nonce, when given, is the raw one; the identity provider was given its hash.
    QCoro::Task<AuthSession> signInWithIdToken(const QString &provider, const QString &idToken,
        const std::optional<QString> &nonce = std::nullopt,
        const std::optional<QString> &accessToken = std::nullopt);

    /// The user record as the server holds it now.
    QCoro::Task<AuthUser> user();
    QCoro::Task<AuthUser> updateUser(const UserAttributes &attributes);

    /// The current session, loaded from the store on first use and renewed when it is about
    /// to expire. Throws NotAuthenticated when there is none; when a due renewal fails for a
    /// passing reason, the session while its token is still valid, else the renewal's error.
    QCoro::Task<AuthSession> session();
    /// One renewal at a time: callers during one share its outcome. Its result applies only
    /// while the session it renewed is still held; a refused renewal ends the session.
    /// Throws the renewal's own error (Network, Timeout, Http) for a passing failure, and
    /// NotAuthenticated when the session is gone or was refused.
    QCoro::Task<AuthSession> refreshSession();
    /// Ends the session here whatever the server answers, and with it any renewal in flight;
    /// throws the server's error after.
    QCoro::Task<> signOut(SignOutScope scope = SignOutScope::Global);

    /// The session kept in the store, read without the backend and possibly expired. Throws
    /// NotAuthenticated when none is kept.
    QCoro::Task<AuthSession> storedSession();
    /// The session held in memory, possibly expired; none before the store was read.
    std::optional<AuthSession> currentSession() const { return m_session; }
    /// The bearer for a request: the session's access token, renewed first when due; the API
    /// key only when there is no session at all. Throws what session() throws.
    QCoro::Task<QString> bearerToken();
    /// A request was refused for `refusedToken`: the token to send it again with, from one
    /// renewal unless a newer token is held already. Throws what refreshSession() throws.
    QCoro::Task<QString> tokenAfterRefusal(QString refusedToken);

Q_SIGNALS:
    void authStateChanged(AuthEvent event, const std::optional<AuthSession> &session);
    void refreshFinished();
    void storeLoaded();
    /// The token realtime should use: the session's, from whichever way it began, or empty
    /// when there is no session (or only an expired one).
    void accessTokenChanged(const QString &token);
    /// The session could not be kept in the session store: it lives for this run only.
    void sessionNotKept();

private:
    struct PendingVerifier {
        QString verifier;
        QUrl redirectTo;
        QDateTime issuedAt;
    };

    QCoro::Task<QJsonObject> post(const QString &path, QList<QPair<QString, QString>> query,
        const QJsonObject &body, const QString &bearer = {});
    struct Renewal;

    QCoro::Task<AuthSession> adoptSession(const QJsonObject &tokenAnswer, AuthEvent event);
    /// Throws NotAuthenticated when the client goes away meanwhile.
    QCoro::Task<> ensureLoaded();
    /// Holds the session, tells everyone, and keeps it in the store.
    QCoro::Task<> setSession(std::optional<AuthSession> session, AuthEvent event);
    /// Holds the session; a renewal of another session ends.
    void replaceSession(std::optional<AuthSession> session);
    QCoro::Task<> renew(std::shared_ptr<Renewal> renewal);
    void finishRenewal(const std::shared_ptr<Renewal> &renewal, std::optional<AuthSession> renewed,
        std::optional<SupabaseError> error);
    QCoro::Task<> refreshInBackground();
    void scheduleRefresh();
    HttpRequest request(const QByteArray &method, const QString &path,
        const QList<QPair<QString, QString>> &query, const QString &bearer) const;

    HttpTransport *m_transport;
    QUrl m_authUrl;
    QString m_apiKey;
    SessionStore *m_store;
    QString m_storageKey;
    SessionWriter *m_writer;
    std::optional<AuthSession> m_session;
    std::optional<PendingVerifier> m_pendingVerifier;
    bool m_loaded = false;
    bool m_loading = false;
    /// The renewal in flight, if any.
    std::shared_ptr<Renewal> m_renewal;
    QString m_realtimeToken;
    QTimer m_refreshTimer;
};
