#pragma once

// A report service talking to a scripted loopback server on a test clock, signed in through a
// kept session, with an in-memory store for the reports.

#include "ScriptedHttpResponder.h"
#include "ai/AIReportError.h"
#include "ai/AIReportGenerationRequest.h"
#include "ai/AIReportService.h"
#include "models/AIReport.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/ManualClock.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/SessionStore.h"
#include "platform/supabase/SupabaseClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

/// One generation started in the background and what it ended with.
struct GenerationRun {
    bool done = false;
    AIReport *report = nullptr;
    std::optional<AIReportError> error;
};

class AIReportFlowFixture : public QObject {
public:
    static inline const QUuid userId {QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427")};
    static inline const QUuid workspaceId {QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")};

    ScriptedHttpResponder server;
    ManualClock clock {QDateTime::currentDateTimeUtc()};
    std::unique_ptr<ModelContainer> store
        = ModelContainer::open(StoreConfiguration::memory(), modelTypes<AIReport>());
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<AIReportService> service;
    QList<AIReportProgressStage> stages;

    AIReportFlowFixture()
    {
        auto sessions = std::make_shared<InMemorySessionStore>();
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QJsonObject session {{QStringLiteral("access_token"), QStringLiteral("user-token")},
            {QStringLiteral("refresh_token"), QStringLiteral("refresh")},
            {QStringLiteral("expires_in"), 3600}, {QStringLiteral("expires_at"), now + 3600},
            {QStringLiteral("user"),
                QJsonObject {{QStringLiteral("id"), userId.toString(QUuid::WithoutBraces)}}}};
        QCoro::waitFor(
            sessions->save(QStringLiteral("supabase.auth.token"), QJsonDocument(session).toJson()));
        SupabaseClientOptions options;
        options.sessionStore = sessions;
        client = std::make_unique<SupabaseClient>(server.url(), QStringLiteral("anon-key"), options);
        service = std::make_unique<AIReportService>(client.get(), &clock);
        QObject::connect(service.get(), &AIReportService::progressStageChanged, this,
            [this] { stages.append(service->progressStage()); });
        server.script("/rest/v1/projects", {{200, "[]"}});
    }

    ModelContext &context() { return store->mainContext(); }

    static AIReportGenerationRequest request()
    {
        AIReportGenerationRequest request;
        request.workspaceId = workspaceId;
        request.reportType = AIReportType::User;
        request.dateStart = QDate::currentDate().addDays(-7).startOfDay();
        request.dateEnd = QDate::currentDate().startOfDay();
        request.timezone = QStringLiteral("UTC");
        request.templateVersion = 1;
        return request;
    }

    static QJsonObject row(
        const QUuid &id = QUuid::createUuid(), const QString &content = QStringLiteral("## Summary"))
    {
        return {{QStringLiteral("id"), id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("workspace_id"), workspaceId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("user_id"), userId.toString(QUuid::WithoutBraces)},
            {QStringLiteral("report_type"), QStringLiteral("user")},
            {QStringLiteral("title"), QStringLiteral("t")}, {QStringLiteral("content"), content},
            {QStringLiteral("date_start"), QDate::currentDate().addDays(-7).toString(Qt::ISODate)},
            {QStringLiteral("date_end"), QDate::currentDate().toString(Qt::ISODate)},
            {QStringLiteral("model_used"), QStringLiteral("default")},
            {QStringLiteral("estimated_cost"), 0.25},
            {QStringLiteral("created_at"), QStringLiteral("2025-03-10T08:00:00.000Z")},
            {QStringLiteral("updated_at"), QStringLiteral("2025-03-10T08:00:00.000Z")}};
    }
    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    std::shared_ptr<GenerationRun> start(const AIReportGenerationRequest &request, bool allowRetry,
        bool forceRefresh = false, CancellationToken token = {})
    {
        auto run = std::make_shared<GenerationRun>();
        AIReportService *reports = service.get();
        ModelContext *ctx = &context();
        BackgroundTask::start(this,
            [run, reports, ctx, request, allowRetry, forceRefresh, token](
                QPointer<AIReportFlowFixture>, CancellationToken) -> QCoro::Task<> {
                try {
                    run->report = co_await reports->generate(request, *ctx, allowRetry, forceRefresh, token);
                } catch (const AIReportError &error) {
                    run->error = error;
                }
                run->done = true;
            });
        return run;
    }
};
