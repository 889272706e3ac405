#include "backend/SharedBackendClient.h"

#include "backend/SupabaseConfig.h"
#include "platform/supabase/KeychainSessionStore.h"
#include "platform/supabase/SupabaseClient.h"

#include <QCoreApplication>

SupabaseClient *sharedBackendClient()
{
    static SupabaseClient *const client = [] {
        const QUrl url = SupabaseConfig::url();
        const QString key = SupabaseConfig::anonKey();
        SupabaseClientOptions options;
        options.sessionStore = std::make_shared<KeychainSessionStore>();
        options.storageKey = QStringLiteral("supabase.auth.token");
        return new SupabaseClient(url, key, std::move(options), QCoreApplication::instance());
    }();
    return client;
}
