#include "clients/ProjectInsightService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonDocument>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

ProjectInsightService::ProjectInsightService(
    SupabaseClient *client, Settings *settings, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_settings(settings)
    , m_clock(clock)
{
}

QString ProjectInsightService::noWorkspaceMessage()
{
    return u"Sync this project to a workspace to generate AI insights."_s;
}

void ProjectInsightService::setProject(const QUuid &projectId, PayloadSource payload)
{
    m_projectId = projectId;
    m_payload = std::move(payload);
    m_insight.reset();
    m_error.reset();
    m_outdated = false;
    Q_EMIT changed();
}

void ProjectInsightService::load()
{
    const std::optional<QByteArray> data = m_settings->data(ProjectAIInsightCache::key(m_projectId));
    if (const std::optional<ProjectAIInsightCache> cache
        = data ? ProjectAIInsightCache::decode(*data) : std::nullopt) {
        m_insight = cache->insight;
        // Kept for a day, but said to be out of date once the hours or estimate moved on.
        const std::optional<QJsonObject> payload = m_payload ? m_payload() : std::nullopt;
        m_outdated = payload && cache->predates(payload->value(u"project"_s).toObject());
        Q_EMIT changed();
        if (cache->isFresh(m_clock->now()))
            return;
    }
    refresh();
}

void ProjectInsightService::refresh()
{
    if (isLoading())
        return;
    const QUuid projectId = m_projectId;
    m_loading.insert(projectId);
    m_error.reset();
    Q_EMIT changed();
    const std::optional<QJsonObject> payload = m_payload ? m_payload() : std::nullopt;
    if (!payload) {
        finish(projectId, std::nullopt, noWorkspaceMessage());
        return;
    }
    m_askedFigures.insert(projectId, payload->value(u"project"_s).toObject());
    // The answer is kept even when the page moved on: it belongs to the project it was asked for.
    BackgroundTask::start(this,
        [projectId, body = *payload](
            QPointer<ProjectInsightService> self, CancellationToken) -> QCoro::Task<> {
            std::optional<ProjectAIInsight> insight;
            std::optional<QString> error;
            try {
                insight = co_await self->request(body);
            } catch (const ProjectInsightFailure &failure) {
                error = failure.message();
            } catch (const std::exception &failure) {
                error = QString::fromUtf8(failure.what());
            }
            if (self)
                self->finish(projectId, std::move(insight), std::move(error));
        });
}

void ProjectInsightService::finish(
    const QUuid &projectId, std::optional<ProjectAIInsight> insight, std::optional<QString> error)
{
    m_loading.remove(projectId);
    const QJsonObject figures = m_askedFigures.take(projectId);
    if (insight)
        m_settings->setValue(ProjectAIInsightCache::key(projectId),
            ProjectAIInsightCache {*insight, m_clock->now(), figures}.encode());
    if (projectId != m_projectId)
        return;
    if (insight) {
        m_insight = std::move(insight);
        m_outdated = false;
    }
    m_error = std::move(error);
    Q_EMIT changed();
}

QCoro::Task<ProjectAIInsight> ProjectInsightService::request(QJsonObject payload)
{
    QPointer<ProjectInsightService> self = this;
    QPointer<SupabaseClient> client = m_client;
    if (!client)
        throw ProjectInsightFailure(u"Please sign in to continue"_s);
    AuthSession session;
    try {
        session = co_await client->auth().session();
    } catch (const SupabaseError &error) {
        throw ProjectInsightFailure(error.message());
    }
    // The page may have closed while the session was renewed.
    if (!self || !client)
        throw ProjectInsightFailure(u"Please sign in to continue"_s);
    if (session.accessToken.isEmpty())
        throw ProjectInsightFailure(u"Please sign in to continue"_s);

    HttpRequest http
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(client->url(), {u"project-insights"_s}),
            FunctionCaller::TokenHeader, client->anonKey(), session.accessToken);
    http.setHeader("Content-Type", "application/json");
    http.body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    http.timeout = m_timeout;
    Q_EMIT requestStarted();

    HttpResponse response;
    try {
        response = co_await client->transport().send(http);
    } catch (const SupabaseError &error) {
        throw ProjectInsightFailure(error.message());
    }
    if (!response.isSuccess()) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString body = decoder.decode(response.body);
        throw ProjectInsightFailure(decoder.hasError() ? u"Insight request failed"_s : body);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw ProjectInsightFailure(u"The insight could not be read: "_s + parseError.errorString());
    std::optional<ProjectAIInsight> insight
        = ProjectAIInsight::fromJson(document.object().value(u"insight"_s).toObject());
    if (!insight)
        throw ProjectInsightFailure(u"The insight could not be read: a member is missing."_s);
    co_return std::move(*insight);
}
