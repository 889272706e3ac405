#pragma once

#include "AwaitBlocking.h"
#include "ProviderPagePerson.h"
#include "SupabaseTestBackend.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/webauth/HttpRedirectWebAuthenticationSession.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>

/// A keychain with no keyring service behind it: every call fails as the real one does then.
class AbsentKeyring : public SessionStore {
public:
    QCoro::Task<std::optional<QByteArray>> load(const QString &) override
    {
        throw unavailable();
        co_return std::nullopt;
    }
    QCoro::Task<> save(const QString &, const QByteArray &) override
    {
        throw unavailable();
        co_return;
    }
    QCoro::Task<> remove(const QString &) override
    {
        throw unavailable();
        co_return;
    }

private:
    static SupabaseError unavailable()
    {
        return SupabaseError(SupabaseError::Kind::SessionStorage,
            QStringLiteral(
                "Keychain: The name org.freedesktop.secrets was not provided by any .service files"));
    }
};

/// The sign-in as it runs in the program: the local backend, a backend client, the real
/// session controller, a web session that follows the stand-in provider's redirects and fills its
/// page as `person`, and a clock the test moves.
struct SignInTestRig {
    static constexpr const char *password = SupabaseTestBackend::password;

    QTemporaryDir dir;
    SupabaseTestBackend backend;
    std::unique_ptr<SupabaseClient> client;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    AuthController auth;
    QNetworkAccessManager network;
    ProviderPagePerson person {&backend.backend().mailbox(), {}, {}};
    HttpRedirectWebAuthenticationSession webSession {&network, std::ref(person)};

    /// `sessionStore`: where the client keeps the session; memory when none is given.
    explicit SignInTestRig(std::shared_ptr<SessionStore> sessionStore = {})
        : client(backend.client(keptIn(std::move(sessionStore))))
        , auth(client.get(), &settings, &clock)
    {
        auth.setConfigurationCheck([] { return std::optional<QString>(); });
    }

    static SupabaseClientOptions keptIn(std::shared_ptr<SessionStore> sessionStore)
    {
        SupabaseClientOptions options;
        options.sessionStore = std::move(sessionStore);
        return options;
    }

    SignInViewModel::Dependencies dependencies(WebAuthenticationSession *web = nullptr)
    {
        return {
            &auth, client.get(), web ? web : &webSession, &clock, [] { return std::optional<QString>(); }};
    }
};
