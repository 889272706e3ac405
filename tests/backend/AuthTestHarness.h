#pragma once

#include "backend/AuthController.h"
#include "localbackend/LocalBackend.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseClient.h"

#include <QTemporaryDir>

class LogCapture;

#include <memory>

/// A local backend on a free port, and one launch of the program against it: a backend client
/// over a session store that outlives the launch, the settings file, a hand-moved clock and
/// the session controller.
class AuthTestHarness {
public:
    AuthTestHarness();
    ~AuthTestHarness();

    localbackend::LocalBackend &backend() { return *m_backend; }
    ManualClock &clock() { return m_clock; }
    Settings &settings() { return *m_settings; }
    SupabaseClient &client() { return *m_client; }
    AuthController &controller() { return *m_controller; }
    InMemorySessionStore &sessionStore() { return *m_sessionStore; }

    /// Ends this launch and starts another with the same session store and settings.
    void relaunch();
    /// Makes the stored session's access token expired, so reading it needs the backend.
    void expireStoredSession();

    /// A confirmed user with a password; returns the id.
    QString createUser(const QString &email, const QString &password = QStringLiteral("password1"),
        const QJsonObject &metadata = {});
    /// A workspace owned by `ownerId` with that owner as member; returns the id.
    QString createWorkspace(const QString &ownerId, const QString &name, const QString &joinedAt = QString());
    void addMember(
        const QString &workspaceId, const QString &userId, const QString &role, const QString &joinedAt);
    void invite(const QString &workspaceId, const QString &email, const QString &role);
    /// An identity token as the stand-in provider signs it, carrying the hash of a nonce.
    QByteArray identityToken(const QString &email, const QString &hashedNonce) const;
    int count(const QString &sql, const QVariantList &params = {});
    /// What a failed check reports: the session's state, the backend's, and the last lines of
    /// `log`, so that the failure line alone tells what the program did.
    QString describe(const LogCapture *log = nullptr) const;

    /// Signs in through the controller and waits for the whole post-sign-in sequence.
    void signIn(const QString &email, const QString &password = QStringLiteral("password1"));

private:
    void launch();

    QTemporaryDir m_dir;
    std::unique_ptr<localbackend::LocalBackend> m_backend;
    ManualClock m_clock;
    std::unique_ptr<Settings> m_settings;
    std::shared_ptr<InMemorySessionStore> m_sessionStore;
    std::unique_ptr<SupabaseClient> m_client;
    std::unique_ptr<AuthController> m_controller;
};
