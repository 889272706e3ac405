#pragma once

#include "localbackend/LocalBackend.h"
#include "platform/supabase/SupabaseClient.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

/// The local backend on a free port, its data in a temporary file (so it survives a
/// restart), with the end-to-end test tables; and clients pointed at it.
class SupabaseTestBackend {
public:
    static constexpr const char *anonKey = "e2e-anon-key";
    static constexpr const char *password = "password1";

    explicit SupabaseTestBackend(
        const std::function<void(localbackend::LocalBackendSettings &)> &adjust = {});

    localbackend::LocalBackend &backend() { return *m_backend; }
    QUrl url() const { return m_backend->url(); }

    /// A client with short realtime delays, so reconnects happen within a test; `through`
    /// sends it to a relay in front of the backend instead.
    std::unique_ptr<SupabaseClient> client(SupabaseClientOptions options = {}, const QUrl &through = {});
    /// Creates a confirmed account.
    void signUp(const QString &email);
    /// A client signed in as a fresh account.
    std::unique_ptr<SupabaseClient> signedInClient(const QString &email);
    /// Stops and starts the backend on the same port and data.
    void restart();
    /// Whether the backend refuses `accessToken` as expired by now (its "exp" has come).
    static bool hasExpired(const QString &accessToken);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<localbackend::LocalBackend> m_backend;
};
