#include "backend/SharedBackendClient.h"

#include "backend/SupabaseConfig.h"
#include "platform/supabase/KeychainSessionStore.h"
#include "platform/supabase/SupabaseClient.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

SupabaseClient *sharedBackendClient()
{
    static SupabaseClient *const client = [] {
        const QUrl url = SupabaseConfig::url();
        const QString key = SupabaseConfig::anonKey();
        SupabaseClientOptions options;
        options.sessionStore = std::make_shared<KeychainSessionStore>();
        options.storageKey = QStringLiteral("supabase.auth.token");
        // Without a backend of its own the program contacts no host at all, the placeholder's least.
        if (const std::optional<QString> problem = SupabaseConfig::configurationIssue(
                SupabaseConfig::rawURLString(), SupabaseConfig::rawAnonKey())) {
            options.refusal = *problem + u' ' + SupabaseConfig::setupHint();
            std::fputs(qPrintable(u"[SupabaseConfig] "_s + options.refusal + u'\n'), stdout);
            std::fflush(stdout);
        }
        return new SupabaseClient(url, key, std::move(options), QCoreApplication::instance());
    }();
    return client;
}
