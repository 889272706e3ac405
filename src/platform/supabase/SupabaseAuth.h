#pragma once

#include "platform/supabase/AuthSession.h"
#include "platform/supabase/HttpTransport.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <optional>

class SessionStore;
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
    /// to expire. Throws NotAuthenticated when there is none.
    QCoro::Task<AuthSession> session();
    QCoro::Task<AuthSession> refreshSession();
    /// Ends the session here whatever the server answers; throws the server's error after.
    QCoro::Task<> signOut(SignOutScope scope = SignOutScope::Global);

    /// The session held in memory, possibly expired; none before the store was read.
    std::optional<AuthSession> currentSession() const { return m_session; }
    /// The bearer for a request: a valid access token, or the API key when signed out.
    QCoro::Task<QString> bearerToken();

Q_SIGNALS:
    void authStateChanged(AuthEvent event, const std::optional<AuthSession> &session);
    void refreshFinished();
    void storeLoaded();

private:
    struct PendingVerifier {
        QString verifier;
        QUrl redirectTo;
        QDateTime issuedAt;
    };

    QCoro::Task<QJsonObject> post(const QString &path, QList<QPair<QString, QString>> query,
        const QJsonObject &body, const QString &bearer = {});
    QCoro::Task<AuthSession> adoptSession(const QJsonObject &tokenAnswer, AuthEvent event);
    QCoro::Task<> ensureLoaded();
    QCoro::Task<> setSession(std::optional<AuthSession> session, AuthEvent event);
    QCoro::Task<> refreshInBackground();
    void scheduleRefresh();
    HttpRequest request(const QByteArray &method, const QString &path,
        const QList<QPair<QString, QString>> &query, const QString &bearer) const;

    HttpTransport *m_transport;
    QUrl m_authUrl;
    QString m_apiKey;
    SessionStore *m_store;
    QString m_storageKey;
    std::optional<AuthSession> m_session;
    std::optional<PendingVerifier> m_pendingVerifier;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_refreshing = false;
    std::optional<QString> m_lastRefreshError;
    QTimer m_refreshTimer;
};
