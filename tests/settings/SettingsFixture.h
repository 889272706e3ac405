#pragma once

// A signed-in session against the local backend with the services the settings tabs read: the
// preferences sync, a timer engine, release flags, a shortcut registrar that takes keys by hand,
// an in-memory calendar store and a login entry in a temporary configuration folder.
#include "AuthTestHarness.h"
#include "TimerFixture.h"
#include "backend/ReleaseFlagService.h"
#include "platform/calendar/InMemoryEventStore.h"
#include "platform/shortcuts/ControllableGlobalShortcutRegistrar.h"
#include "settings/SettingsEnvironment.h"
#include "sync/preferences/UserPreferencesSyncService.h"
#include "workmanagement/WorkManagementService.h"

#include <QPointer>
#include <QTemporaryDir>

struct SettingsFixture {
    /// Now, or an hour earlier in the last half hour of a local day, so meetings the tests put
    /// minutes ahead still fall on today; the backend's tokens need a time near the real one.
    static QDateTime nowAwayFromMidnight()
    {
        const QDateTime now = QDateTime::currentDateTime();
        return (now.time() >= QTime(23, 30) ? now.addSecs(-3600) : now).toUTC();
    }

    SettingsFixture()
        : preferences(&harness.client(), &harness.settings(), &harness.clock())
        , flags(&harness.client(), &harness.clock())
        , shortcuts(&harness.settings())
    {
        harness.clock().setNow(nowAwayFromMidnight());
        preferences.setSignedInUser([this]() -> std::optional<QUuid> {
            AuthController &auth = harness.controller();
            return auth.isSignedIn() ? auth.authState().userId() : std::nullopt;
        });
        timers.openStore();
        timers.makeEngine();
    }

    /// The environment, made on first use with what the test set up before.
    SettingsEnvironment &environment()
    {
        if (!m_environment) {
            SettingsEnvironment::Services services;
            services.auth = &harness.controller();
            services.releaseFlags = &flags;
            services.timer = timers.engine.get();
            services.preferences = &preferences;
            services.settings = &harness.settings();
            services.clock = &harness.clock();
            services.shortcuts = &shortcuts;
            services.workManagement = &work;
            services.calendarStore = [store = QPointer(calendarStore)]() -> EventStore * { return store; };
            services.launchAtLogin = LaunchAtLogin(program, config.path());
            services.backendUrl = harness.backend().url();
            services.buildNumber = QStringLiteral("42");
            services.labsGate = labsGate;
            services.context = context;
            services.invoiceSettingsSync = invoiceSettingsSync;
            services.appearance = appearance;
            m_environment = std::make_unique<SettingsEnvironment>(std::move(services));
        }
        return *m_environment;
    }

    AuthTestHarness harness;
    TimerFixture timers;
    UserPreferencesSyncService preferences;
    ReleaseFlagService flags;
    ControllableGlobalShortcutRegistrar shortcuts;
    WorkManagementService work;
    /// Owns the calendar store, so each showing of the Calendar tab reads the same one.
    QObject storeOwner;
    InMemoryEventStore *calendarStore = new InMemoryEventStore(&storeOwner);
    QTemporaryDir config;
    QString program = QStringLiteral("/opt/Velto Apps/velto");
    std::function<bool()> labsGate;
    /// The Invoice tab's store and settings sync; none leaves the tab without them.
    ModelContext *context = nullptr;
    WorkspaceInvoiceSettingsSyncService *invoiceSettingsSync = nullptr;
    /// What the General tab applies a chosen appearance through; none leaves it unapplied.
    AppearanceController *appearance = nullptr;

private:
    std::unique_ptr<SettingsEnvironment> m_environment;
};
