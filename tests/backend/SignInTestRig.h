#pragma once

#include "AwaitBlocking.h"
#include "ProviderPagePerson.h"
#include "SupabaseTestBackend.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/webauth/HttpRedirectWebAuthenticationSession.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <memory>

/// The sign-in as it runs in the program: the local backend, a backend client, the real
/// session controller, a web session that follows the stand-in provider's redirects and fills its
/// page as `person`, and a clock the test moves.
struct SignInTestRig {
    static constexpr const char *password = SupabaseTestBackend::password;

    QTemporaryDir dir;
    SupabaseTestBackend backend;
    std::unique_ptr<SupabaseClient> client = backend.client();
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)};
    AuthController auth {client.get(), &settings, &clock};
    QNetworkAccessManager network;
    ProviderPagePerson person {&backend.backend().mailbox()};
    HttpRedirectWebAuthenticationSession webSession {&network, std::ref(person)};

    SignInTestRig()
    {
        auth.setConfigurationCheck([] { return std::optional<QString>(); });
    }

    SignInViewModel::Dependencies dependencies(WebAuthenticationSession *web = nullptr)
    {
        return {
            &auth, client.get(), web ? web : &webSession, &clock, [] { return std::optional<QString>(); }};
    }
};
