#pragma once

// One launch against the local backend for the Summary screen: Ann owns "Northwind Studio", Bo is
// a member of it. A store in memory, the notification centre, and the screen model made as the
// section makes it, on UTC days in English.
#include "backend/AuthTestHarness.h"
#include "entryrows/LedgerEntryRowModel.h"
#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/documents/SavePanel.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "reports/views/summary/SummaryEnvironment.h"
#include "reports/views/summary/SummaryWorkspaceModel.h"

#include <QTest>

#include <memory>

struct SummaryWorkspaceFixture {
    static inline const QString annEmail = QStringLiteral("ann@example.com");
    static inline const QString boEmail = QStringLiteral("bo@example.com");

    AuthTestHarness auth;
    /// The screen's clock, apart from the session's: Wednesday 4 March 2026, noon UTC.
    ManualClock clock {QDateTime(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc())};
    std::unique_ptr<ModelContainer> store = ModelContainer::open(StoreConfiguration::memory(),
        modelTypes<Client, Project, TaskItem, TimeEntry, WorkspaceInvoiceSettings, ActivityCategory,
            ActivitySession, ProjectEstimate>());
    NotificationCenter notifications;
    /// Given to the screens when set: the exports' save panel.
    SavePanel *savePanel = nullptr;
    QUuid annId;
    QUuid boId;
    QUuid studioId;

    SummaryWorkspaceFixture()
    {
        annId = QUuid::fromString(auth.createUser(annEmail));
        boId = QUuid::fromString(auth.createUser(boEmail));
        studioId = QUuid::fromString(
            auth.createWorkspace(annId.toString(QUuid::WithoutBraces), QStringLiteral("Northwind Studio")));
        auth.addMember(studioId.toString(QUuid::WithoutBraces), boId.toString(QUuid::WithoutBraces),
            QStringLiteral("member"), QStringLiteral("2026-02-01T00:00:00.000Z"));
    }

    ModelContext &context() { return store->mainContext(); }

    SummaryWorkspaceModel::Services services()
    {
        SummaryWorkspaceModel::Services services {&context(), &auth.controller(), &auth.settings(), &clock,
            &notifications, QTimeZone::utc(), QLocale(QLocale::English, QLocale::UnitedStates), savePanel};
        services.entryRows = LedgerEntryRowModel::maker(clock);
        return services;
    }
    std::unique_ptr<SummaryEnvironment> environment = std::make_unique<SummaryEnvironment>(services());

    /// A screen that came on screen and finished its first load.
    std::unique_ptr<SummaryWorkspaceModel> shownScreen()
    {
        auto screen = std::make_unique<SummaryWorkspaceModel>(services());
        screen->screenShown();
        if (!QTest::qWaitFor([&] { return screen->hasLoadedOnce(); }))
            return nullptr;
        return screen;
    }

    /// Midnight UTC of the day `daysAgo` days before the clock's today, plus `hour` hours.
    QDateTime day(int daysAgo, double hour = 9)
    {
        const QDateTime midnight(clock.now().date().addDays(-daysAgo), QTime(0, 0), QTimeZone::utc());
        return midnight.addMSecs(qint64(hour * 3600 * 1000));
    }

    Project *project(const QString &name, const QString &colorHex, std::optional<Decimal> rate = std::nullopt,
        const QString &clientName = QString())
    {
        Client *client = clientName.isEmpty()
            ? nullptr
            : context().insert(Client::make({.workspaceId = studioId, .name = clientName}));
        return context().insert(Project::make({.workspaceId = studioId,
            .name = name,
            .colorHex = colorHex,
            .defaultRate = rate,
            .client = client}));
    }

    TaskItem *task(const QString &name, Project *owner, std::optional<QString> colorHex = std::nullopt)
    {
        TaskItem *task = context().insert(TaskItem::make({.workspaceId = studioId,
            .userId = annId,
            .name = name,
            .colorHex = colorHex,
            .project = owner}));
        context().save(QStringLiteral("fixture"));
        return task;
    }

    /// A finished entry of `hours` (a running one for negative hours), saved.
    TimeEntry *track(
        TaskItem *task, const QDateTime &start, double hours, std::optional<QUuid> user = std::nullopt)
    {
        TimeEntry *entry = context().insert(TimeEntry::make({.startedAt = start,
            .endedAt = hours < 0 ? std::nullopt : std::optional(start.addMSecs(qint64(hours * 3600 * 1000))),
            .durationSeconds = hours < 0 ? std::nullopt : std::optional(hours * 3600),
            .task = task,
            .userId = user.value_or(annId),
            .workspaceId = studioId}));
        context().save(QStringLiteral("fixture"));
        return entry;
    }
};
