#pragma once

// The local backend on a free port with the demo account seeded, the process pointed at it, and
// the program's store and settings in a temporary folder: what a test of the whole program against
// the backend starts from. The backend client is made once per process, so one per test process.
#include "app/AppEnvironment.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"

#include <QTemporaryDir>

#include <memory>

struct DemoBackendApp {
    static inline const QString email = QStringLiteral("demo@velto.local");
    static inline const QString password = QStringLiteral("demo-password");

    QTemporaryDir dir;
    localbackend::LocalBackendSettings settings = [] {
        localbackend::LocalBackendSettings s;
        s.anonKey = "app-sign-in-test-anon-key";
        s.jwtSecret = "app-sign-in-test-secret-of-32-characters";
        s.passwordIterations = 1000;
        return s;
    }();
    std::unique_ptr<localbackend::LocalBackend> backend;
    AppEnvironment environment;

    /// Starts the backend; false when it cannot listen.
    bool start()
    {
        backend = std::make_unique<localbackend::LocalBackend>(settings);
        if (!backend->listen(0))
            return false;
        localbackend::DemoSeeder::seed(*backend, email, password);
        qputenv("SUPABASE_URL", backend->url().toString().toUtf8());
        qputenv("SUPABASE_ANON_KEY", settings.anonKey);
        environment.storePath = dir.filePath(QStringLiteral("data/default.store"));
        environment.settingsFilePath = dir.filePath(QStringLiteral("settings.ini"));
        return true;
    }
};
