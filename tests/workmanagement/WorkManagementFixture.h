#pragma once

// A person signed in to the local backend with a workspace, a client and the project "Website
// Redesign", and a work-management service reaching the backend's "work-management" stand-in
// (through `proxy` when given) on a manual clock, with a settings file, an in-memory secret store
// and error reporting switched on so breadcrumbs can be read.
#include "AwaitBlocking.h"
#include "SupabaseTestBackend.h"
#include "WorkManagementStandIn.h"
#include "platform/errorreporting/ErrorReporting.h"
#include "platform/errorreporting/ErrorReportingConfig.h"
#include "platform/foundation/ManualClock.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/PostgrestQuery.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseAuth.h"
#include "sync/SessionScope.h"
#include "workmanagement/WorkManagementService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUrlQuery>

class WorkManagementFixture {
public:
    SupabaseTestBackend backend;
    QTemporaryDir dir;
    Settings settings {dir.filePath(QStringLiteral("settings.ini"))};
    ManualClock clock {QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC)};
    ErrorReporting reporting;
    std::shared_ptr<InMemorySessionStore> secrets = std::make_shared<InMemorySessionStore>();
    std::unique_ptr<SupabaseClient> client;
    QUuid userId;
    QUuid workspaceId;
    QUuid projectId;
    SessionScope scope;
    std::unique_ptr<WorkManagementService> service;

    explicit WorkManagementFixture(const QString &email = QStringLiteral("ann@example.com"))
    {
        ErrorReportingConfig config;
        config.key = QStringLiteral("test-key");
        config.eventLogPath = dir.filePath(QStringLiteral("events.jsonl"));
        reporting.start(config);
        client = backend.signedInClient(email);
        userId = client->auth().currentSession()->user.id;
        workspaceId = QUuid::fromString(
            awaitBlocking(client->rpc(QStringLiteral("create_workspace"),
                              {{QStringLiteral("p_name"), QStringLiteral("Studio")},
                                  {QStringLiteral("p_owner_id"), userId.toString(QUuid::WithoutBraces)}}))
                .toString());
        const QString clientId = insert(QStringLiteral("clients"),
            {{QStringLiteral("workspace_id"), ws()}, {QStringLiteral("name"), QStringLiteral("Northwind")}});
        projectId = QUuid::fromString(insert(QStringLiteral("projects"),
            {{QStringLiteral("workspace_id"), ws()}, {QStringLiteral("client_id"), clientId},
                {QStringLiteral("name"), QStringLiteral("Website Redesign")},
                {QStringLiteral("color_hex"), QStringLiteral("#007AFF")}}));
        scope = SessionScope(userId, workspaceId);
        service = makeService();
    }

    QString ws() const { return workspaceId.toString(QUuid::WithoutBraces); }

    QString insert(const QString &table, const QJsonObject &row)
    {
        return awaitBlocking(client->from(table).insert(row).select().executeArray())
            .first()
            .toObject()
            .value(QStringLiteral("id"))
            .toString();
    }

    std::unique_ptr<WorkManagementService> makeService(std::optional<QUrl> base = std::nullopt)
    {
        WorkManagementServiceDependencies deps;
        deps.client = client.get();
        deps.functionBaseURL = base;
        deps.settings = &settings;
        deps.secretStore = secrets;
        deps.clock = &clock;
        deps.errorReporting = &reporting;
        auto made = std::make_unique<WorkManagementService>(std::move(deps));
        made->setSessionScope(scope);
        return made;
    }

    QUrl answerConsent(const QUrl &page, const QString &action)
    {
        return WorkManagementStandIn::answerConsent(page, action);
    }

    void connect(WorkManagementProvider provider) { WorkManagementStandIn::connect(*service, provider); }

    /// A call to the stand-in as another of the person's devices would make it.
    QJsonObject call(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkAccessManager network;
        HttpTransport transport(&network);
        HttpRequest request;
        request.method = method;
        request.url
            = QUrl(backend.url().toString() + QStringLiteral("/functions/v1/work-management/") + path);
        request.setHeader("apikey", SupabaseTestBackend::anonKey);
        request.setHeader("Authorization", "Bearer " + client->auth().currentSession()->accessToken.toUtf8());
        if (!body.isEmpty()) {
            request.setHeader("Content-Type", "application/json");
            request.body = QJsonDocument(body).toJson();
        }
        return QJsonDocument::fromJson(awaitBlocking(transport.send(request)).body).object();
    }

    QList<QJsonObject> breadcrumbs(const QString &message) const
    {
        QList<QJsonObject> found;
        for (const QJsonValue &crumb : reporting.breadcrumbs()) {
            if (crumb[QStringLiteral("message")].toString() == message)
                found.append(crumb.toObject());
        }
        return found;
    }
};
