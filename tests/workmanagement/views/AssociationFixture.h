#pragma once

// The association sheet over a real store and timer engine, signed in to the local backend as
// the workspace's owner (or a colleague of the given role): client "Northwind Studio" with projects
// "Brand Refresh" and "Website Redesign" on the backend and pulled into the store, and Linear
// connected through the backend's work-management stand-in with the person's issues loaded.
#include "AuthTestHarness.h"
#include "AwaitBlocking.h"
#include "TimerFixture.h"
#include "WorkManagementStandIn.h"
#include "backend/SessionFollowUps.h"
#include "sync/SessionScope.h"
#include "sync/TaxonomySyncService.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"

#include <QJsonArray>

/// The session's taxonomy pull, as the program wires it.
class FixtureTaxonomyPuller : public TaxonomyPuller {
public:
    explicit FixtureTaxonomyPuller(TaxonomySyncService &service)
        : m_service(service)
    {
    }
    void setWorkspaceId(const std::optional<QUuid> &workspaceId) override
    {
        m_service.setWorkspaceId(workspaceId);
    }
    QCoro::Task<TaxonomyPullCounts> sync() override
    {
        const TaxonomySyncResult result = co_await m_service.sync();
        co_return TaxonomyPullCounts {int(result.projects), int(result.tasks)};
    }

private:
    TaxonomySyncService &m_service;
};

struct AssociationFixture : TimerFixture {
    AuthTestHarness auth;
    QUuid userId;
    QUuid workspaceId;
    std::unique_ptr<TaxonomySyncService> taxonomy;
    std::unique_ptr<FixtureTaxonomyPuller> puller;
    std::unique_ptr<WorkManagementService> work;
    QList<ExternalWorkProjectAssociationResult> finished;
    int cancelled = 0;
    int dismissed = 0;

    /// `colleagueRole` "admin" or "member": that colleague signs in instead of the owner. Without
    /// `connectLinear` nothing is connected yet.
    explicit AssociationFixture(const QString &colleagueRole = {}, bool connectLinear = true)
    {
        const QString owner = auth.createUser(QStringLiteral("owner@velto.test"));
        const QString ws = auth.createWorkspace(owner, QStringLiteral("Studio"));
        workspaceId = QUuid::fromString(ws);
        auth.signIn(QStringLiteral("owner@velto.test"));
        const QString client = insert(
            QStringLiteral("clients"), {{QStringLiteral("name"), QStringLiteral("Northwind Studio")}});
        for (const QString &name : {QStringLiteral("Brand Refresh"), QStringLiteral("Website Redesign")})
            insert(QStringLiteral("projects"),
                {{QStringLiteral("client_id"), client}, {QStringLiteral("name"), name},
                    {QStringLiteral("color_hex"), QStringLiteral("#007AFF")}});
        if (!colleagueRole.isEmpty()) {
            const QString colleague = auth.createUser(QStringLiteral("colleague@velto.test"));
            auth.addMember(ws, colleague, colleagueRole, QStringLiteral("2026-02-01T00:00:00.000Z"));
            awaitBlocking(auth.controller().signOut());
            auth.signIn(QStringLiteral("colleague@velto.test"));
        }
        userId = *auth.controller().authState().userId();
        TimerEngine &e = makeEngine();
        e.setCurrentUserId(userId);
        e.setCurrentWorkspaceId(workspaceId);
        taxonomy = std::make_unique<TaxonomySyncService>(auth.client(), context(), notifications, clock);
        taxonomy->setWorkspaceId(workspaceId);
        taxonomy->setSessionScope(SessionScope(userId, workspaceId));
        puller = std::make_unique<FixtureTaxonomyPuller>(*taxonomy);
        auth.controller().setTaxonomySyncService(puller.get());
        awaitBlocking(taxonomy->sync());

        WorkManagementServiceDependencies deps;
        deps.client = &auth.client();
        work = std::make_unique<WorkManagementService>(std::move(deps));
        work->setSessionScope(SessionScope(userId, workspaceId));
        if (!connectLinear)
            return;
        if (!WorkManagementStandIn::connect(*work, WorkManagementProvider::Linear))
            qFatal("Linear did not connect through the stand-in");
        awaitBlocking(work->loadIssues(WorkManagementProvider::Linear, std::nullopt));
    }

    QString ws() const { return workspaceId.toString(QUuid::WithoutBraces); }

    /// A row written as the signed-in person; returns its id.
    QString insert(const QString &table, QJsonObject row)
    {
        row.insert(QStringLiteral("workspace_id"), ws());
        return awaitBlocking(auth.client().from(table).insert(row).select().executeArray())
            .first()
            .toObject()
            .value(QStringLiteral("id"))
            .toString();
    }

    Project *project(const QString &name)
    {
        for (Project *project : context().fetch<Project>()) {
            if (project->name() == name)
                return project;
        }
        return nullptr;
    }

    /// The first of the person's Linear issues in the external project of that name; none given:
    /// one without a project.
    WorkManagementExternalIssue issueIn(const std::optional<QString> &projectName) const
    {
        for (const WorkManagementExternalIssue &issue : work->linearIssues()) {
            const std::optional<QString> name = issue.project ? issue.project->name : std::nullopt;
            if (name == projectName)
                return issue;
        }
        qFatal("no such Linear issue in the stand-in");
        return {};
    }

    /// The signed-in colleague becomes a member on the backend; the controller keeps the role it
    /// read at sign-in.
    void demoteToMember()
    {
        auth.backend().database().query(
            QStringLiteral("UPDATE workspace_members SET role = 'member' WHERE user_id = ?"),
            {userId.toString(QUuid::WithoutBraces)});
    }

    std::unique_ptr<ExternalWorkAssociationModel> sheet(
        const WorkManagementExternalIssue &issue, bool startTimer, bool mapOnly, TimerEngine *timer = nullptr)
    {
        auto model = std::make_unique<ExternalWorkAssociationModel>(
            ExternalWorkAssociationServices {
                &context(), &auth.controller(), work.get(), timer ? timer : engine.get()},
            PendingExternalWorkImport {{WorkManagementProvider::Linear, issue}, startTimer, mapOnly},
            [this](const ExternalWorkProjectAssociationResult &result) { finished.append(result); },
            [this] { ++cancelled; });
        QObject::connect(
            model.get(), &ExternalWorkAssociationModel::dismissRequested, [this] { ++dismissed; });
        model->appear();
        return model;
    }

    /// Chooses the project's client, then the project, as the pickers do.
    static void choose(ExternalWorkAssociationModel &model, const Project &project)
    {
        model.setClientId(project.client()->id());
        model.setProjectId(project.id());
    }

    /// The backend's tasks rows of the workspace.
    QJsonArray backendTasks()
    {
        return awaitBlocking(auth.client().from(QStringLiteral("tasks")).select().executeArray());
    }
};
