#pragma once

// A reports screen signed in to the local backend on a test clock: its own store, its own path to
// the backend (which a test can cut), a report service, a scripted save panel and settings.
#include "../../../reports/ScriptedSavePanel.h"
#include "AwaitBlocking.h"
#include "LocalBackendFixture.h"
#include "LoopbackTcpProxy.h"
#include "ai/AIReportService.h"
#include "ai/views/screen/AIReportsScreenModel.h"
#include "ai/views/screen/AIReportsStatusModel.h"
#include "backend/BackendConnection.h"
#include "models/AIReport.h"
#include "models/AIReportTemplate.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/SyncTombstone.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "sync/aireports/AIReportSyncService.h"

#include <QTemporaryDir>
#include <QTest>

/// One person's program with the reports screen.
struct ScreenDevice {
    ScreenDevice(quint16 backendPort, const QDateTime &now)
        : proxy(backendPort)
        , clock(now)
    {
        store = ModelContainer::open(StoreConfiguration::memory(),
            modelTypes<Client, Project, TaskItem, TimeEntry, AIReport, AIReportTemplate, SyncTombstone>());
    }

    LoopbackTcpProxy proxy;
    ManualClock clock;
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    NotificationCenter center;
    ScriptedSavePanel panel;
    std::unique_ptr<ModelContainer> store;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<BackendConnection> connection;
    std::unique_ptr<AIReportService> reports;
    std::unique_ptr<AIReportsScreenModel> screen;
    QUuid userId;

    ModelContext &context() { return store->mainContext(); }
    AIReport *report(const QUuid &id) { return context().find<AIReport>(id); }

    void signIn(const QString &email, const QUuid &workspace)
    {
        client = std::make_unique<SupabaseClient>(
            proxy.url(), QString::fromLatin1(LocalBackendFixture::anonKey));
        userId = awaitBlocking(client->auth().signInWithPassword(email, QStringLiteral("password1"))).user.id;
        reports = std::make_unique<AIReportService>(client.get(), &clock);
        connection = std::make_unique<BackendConnection>(client.get(), &settings, &clock);
        AIReportsScreenModel::Dependencies deps;
        deps.context = &context();
        deps.client = client.get();
        deps.connection = connection.get();
        deps.reports = reports.get();
        deps.center = &center;
        deps.settings = &settings;
        deps.clock = &clock;
        deps.savePanel = &panel;
        deps.zone = QTimeZone::utc();
        screen = std::make_unique<AIReportsScreenModel>(std::move(deps));
        screen->setSessionScope(SessionScope(userId, workspace));
        // Shown, as on the Reports screen: it pulls the workspace's reports.
        screen->appear();
    }

    /// Waits until no pull, push or check of the screen runs.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !screen->isLoadingReports() && !screen->isSyncing(); }, 10000);
    }
};
