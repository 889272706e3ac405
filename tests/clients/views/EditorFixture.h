#pragma once

// One launch of the editors against the local backend: Ann owns "Northwind Studio", Bo is a member
// of it. A store in memory (or a file, to make a store whose saves fail), the session, the taxonomy
// write-throughs and a stand-in estimate source.
#include "AwaitBlocking.h"
#include "backend/AuthTestHarness.h"
#include "clients/views/EditorEnvironment.h"
#include "estimates/EstimateSource.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoiceLineItem.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

/// Estimates as a test sets them: the latest one of each project, by category.
class StandInEstimates final : public EstimateSource {
public:
    std::map<QUuid, std::map<EstimateCategory, CategoryBudget>> latest;

    bool hasEstimate(const QUuid &projectId) const override { return latest.contains(projectId); }
    CategoryBudget budget(const QUuid &projectId, EstimateCategory category) const override
    {
        const auto project = latest.find(projectId);
        if (project == latest.end())
            return {};
        const auto found = project->second.find(category);
        return found == project->second.end() ? CategoryBudget {} : found->second;
    }
};

struct EditorFixture {
    static inline const QString annEmail = QStringLiteral("ann@example.com");
    static inline const QString boEmail = QStringLiteral("bo@example.com");

    AuthTestHarness auth;
    QTemporaryDir dir;
    std::unique_ptr<ModelContainer> store;
    NotificationCenter notifications;
    std::unique_ptr<TaxonomySyncService> sync;
    StandInEstimates estimates;
    std::unique_ptr<EditorEnvironment> environment;
    QUuid annId;
    QUuid studioId;

    EditorFixture()
    {
        annId = QUuid::fromString(auth.createUser(annEmail));
        const QString boId = auth.createUser(boEmail);
        studioId = QUuid::fromString(
            auth.createWorkspace(annId.toString(QUuid::WithoutBraces), QStringLiteral("Northwind Studio")));
        auth.addMember(studioId.toString(QUuid::WithoutBraces), boId, QStringLiteral("member"),
            QStringLiteral("2026-02-01T00:00:00.000Z"));
        openStore(StoreConfiguration::memory());
    }

    ~EditorFixture()
    {
        environment.reset();
        sync.reset();
    }

    /// Replaces the store (and the services over it).
    void openStore(const StoreConfiguration &configuration,
        const std::vector<const Entity *> &types = modelTypes<Client, Project, TaskItem, TimeEntry, Invoice,
            InvoiceLineItem, InvoicePayment, WorkspaceInvoiceSettings>())
    {
        environment.reset();
        sync.reset();
        store.reset();
        store = ModelContainer::open(configuration, types);
        sync = std::make_unique<TaxonomySyncService>(auth.client(), context(), notifications, auth.clock());
        sync->setWorkspaceId(auth.controller().workspaceId());
        environment = std::make_unique<EditorEnvironment>(EditorEnvironment::Services {
            &context(), &auth.controller(), sync.get(), &notifications, &auth.clock(), &estimates});
    }

    /// The store as a file that can no longer be written: every save throws.
    void reopenReadOnly()
    {
        const QString path = dir.filePath(QStringLiteral("editors.store"));
        environment.reset();
        sync.reset();
        store.reset();
        openStore(StoreConfiguration::readOnlyFile(path));
    }
    QString storePath() const { return dir.filePath(QStringLiteral("editors.store")); }

    ModelContext &context() { return store->mainContext(); }

    /// Signs in through the session controller and hands the workspace to the write-throughs.
    void signIn(const QString &email = annEmail)
    {
        auth.signIn(email);
        sync->setWorkspaceId(auth.controller().workspaceId());
        sync->setSessionScope(
            SessionScope(auth.controller().authState().userId(), auth.controller().workspaceId()));
    }

    Client *addClient(const QString &name, std::optional<QString> colorHex = std::nullopt)
    {
        Client *client = context().insert(
            Client::make({.workspaceId = studioId, .name = name, .colorHex = std::move(colorHex)}));
        context().save(QStringLiteral("fixture"));
        return client;
    }

    Project *addProject(
        const QString &name, Client *client, const QString &colorHex = QStringLiteral("#34C759"))
    {
        Project *project = context().insert(
            Project::make({.workspaceId = studioId, .name = name, .colorHex = colorHex, .client = client}));
        context().save(QStringLiteral("fixture"));
        return project;
    }

    TaskItem *addTask(const QString &name, Project *project, std::optional<QString> colorHex = std::nullopt)
    {
        TaskItem *task = context().insert(TaskItem::make({.workspaceId = studioId,
            .userId = annId,
            .name = name,
            .colorHex = std::move(colorHex),
            .hourlyRate = Decimal::fromString(u"40"),
            .project = project}));
        context().save(QStringLiteral("fixture"));
        return task;
    }

    /// One row of the local backend's table, as the database holds it: the named columns.
    QVariantList backendRow(const QString &table, const QString &columns, const QUuid &id)
    {
        const auto result = auth.backend().database().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(columns, table),
            {id.toString(QUuid::WithoutBraces)});
        return result.rows.isEmpty() ? QVariantList() : result.rows.first();
    }
    int backendCount(const QString &table)
    {
        return auth.count(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    }
};
