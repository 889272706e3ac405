#pragma once

// The whole program against an in-process local backend with the demo account, for the benchmarks that
// measure it as a person meets it (CPU, memory), and the event-loop helpers they share.
#include "app/AppScenes.h"
#include "app/AppServices.h"
#include "app/VeltoApp.h"
#include "app/shell/mainwindow/MainWindowModel.h"
#include "app/shell/mainwindow/OnboardingModel.h"
#include "app/shell/mainwindow/WhatsNewRelease.h"
#include "backend/AuthController.h"
#include "backend/signin/SignInViewModel.h"
#include "localbackend/DemoSeeder.h"
#include "localbackend/LocalBackend.h"
#include "models/TaskItem.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "timer/TimerEngine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace benchprogram {

using namespace Qt::StringLiterals;

inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

inline bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.hasExpired(ms))
            return false;
        runFor(20);
    }
    return true;
}

inline const QString demoEmail = u"demo@velto.local"_s;
inline const QString demoPassword = u"demo-password"_s;

/// The program against the local backend, with a store of its own.
struct Program {
    localbackend::LocalBackendSettings settings;
    std::unique_ptr<localbackend::LocalBackend> backend;
    QString demoUserId;
    QTemporaryDir dir;
    std::unique_ptr<VeltoApp> app;

    /// With @p ownBackend false the program uses the backend named by SUPABASE_URL and SUPABASE_ANON_KEY,
    /// whose demo account has the id in VELTO_BENCH_DEMO_USER_ID: a first process that made its own
    /// backend sets them for the second one it starts.
    explicit Program(bool ownBackend = true)
    {
        if (!ownBackend) {
            demoUserId = qEnvironmentVariable("VELTO_BENCH_DEMO_USER_ID");
            return;
        }
        settings.anonKey = "bench-program-anon-key";
        settings.jwtSecret = "bench-program-secret-of-32-characters!";
        settings.passwordIterations = 1000;
        backend = std::make_unique<localbackend::LocalBackend>(settings);
        backend->listen(0);
        demoUserId = localbackend::DemoSeeder::seed(*backend, demoEmail, demoPassword);
        qputenv("SUPABASE_URL", backend->url().toString().toUtf8());
        qputenv("SUPABASE_ANON_KEY", settings.anonKey);
        qputenv("VELTO_BENCH_DEMO_USER_ID", demoUserId.toUtf8());
    }

    QString storePath() const { return dir.filePath(u"data/default.store"_s); }
    QQuickWindow *mainWindow() const { return app->scenes()->window(AppScenes::mainIdentifier); }

    /// As a person who has used it before meets it: onboarding and the latest what's new already seen.
    void start()
    {
        {
            Settings seen(dir.filePath(u"settings.ini"_s));
            seen.setValue(OnboardingModel::hasCompletedOnboardingKey, true);
            seen.setValue(MainWindowModel::lastSeenWhatsNewReleaseIdKey, WhatsNewRelease::current().id);
            seen.sync();
        }
        AppEnvironment environment;
        environment.storePath = storePath();
        environment.settingsFilePath = dir.filePath(u"settings.ini"_s);
        app = std::make_unique<VeltoApp>(environment);
        app->start();
        if (!waitFor([this] { return app->isReady() && app->initialSessionRestoreCompleted(); }))
            qFatal("the program did not start");
    }

    /// Starts the program first when a state is run alone (a benchmark filter).
    void signIn()
    {
        if (!app)
            start();
        SignInViewModel *signIn = app->signInViewModel();
        signIn->setEmail(demoEmail);
        signIn->setPassword(demoPassword);
        signIn->startPasswordSignIn();
        if (!waitFor([this] {
                return app->authController()->isSignedIn()
                    && !app->authController()->workspaceIdText().isEmpty();
            }))
            qFatal("the demo account did not sign in");
    }

    void startTimer()
    {
        if (!app || !app->authController()->isSignedIn())
            signIn();
        ModelContext &context = app->modelContainer()->mainContext();
        TaskItem::Values values;
        values.name = u"Benchmark"_s;
        TaskItem *task = context.insert(TaskItem::make(values));
        context.save(u"bench task"_s);
        app->services()->timerEngine()->start(*task);
    }
};

} // namespace benchprogram
