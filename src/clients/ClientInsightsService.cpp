#include "clients/ClientInsightsService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseError.h"
#include "platform/supabase/SupabaseFunctions.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

/// The "error" text of a failed answer, if it has one.
std::optional<QString> insightsErrorText(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(u"error"_s);
    if (!error.isString())
        return std::nullopt;
    return error.toString();
}

QString lowerUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

} // namespace

ClientInsightsService::ClientInsightsService(SupabaseClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
}

void ClientInsightsService::setState(const ClientInsightsState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT insightsStateChanged();
}

void ClientInsightsService::cancelFetch()
{
    if (m_fetchTask)
        m_fetchTask->cancel();
    m_fetchTask = nullptr;
}

void ClientInsightsService::reset()
{
    cancelFetch();
    m_currentClientId.reset();
    setState(ClientInsightsState::idle());
}

void ClientInsightsService::markOutdated(const std::optional<QUuid> &clientId)
{
    const bool wasOutdated = isOutdated();
    if (clientId) {
        if (m_cache.contains(*clientId))
            m_outdated.insert(*clientId);
    } else {
        for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
            m_outdated.insert(it.key());
    }
    if (isOutdated() != wasOutdated)
        Q_EMIT insightsStateChanged();
}

bool ClientInsightsService::isOutdated() const
{
    return m_state.kind == ClientInsightsState::Kind::Loaded && m_currentClientId
        && m_outdated.contains(*m_currentClientId);
}

void ClientInsightsService::fetchInsights(const QUuid &clientId, const QUuid &workspaceId, bool forceRefresh)
{
    const bool wasOutdated = isOutdated();
    cancelFetch();
    m_currentClientId = clientId;
    if (!forceRefresh) {
        if (const auto cached = m_cache.constFind(clientId); cached != m_cache.cend()) {
            setState(ClientInsightsState::loaded(*cached));
            if (isOutdated() != wasOutdated)
                Q_EMIT insightsStateChanged();
            return;
        }
    }
    setState(ClientInsightsState::loading());
    m_fetchTask = BackgroundTask::start(this,
        [clientId, workspaceId](
            QPointer<ClientInsightsService> self, CancellationToken token) -> QCoro::Task<> {
            std::optional<ClientInsightsState> outcome;
            QString text;
            try {
                text = co_await self->requestInsights(clientId, workspaceId);
                outcome = ClientInsightsState::loaded(text);
            } catch (const ClientInsightsError &error) {
                outcome = ClientInsightsState::error(error.userMessage());
            } catch (...) {
                outcome = ClientInsightsState::error(u"Unable to generate insights. Tap to retry."_s);
            }
            if (!self || token.isCancelled() || self->m_currentClientId != clientId)
                co_return;
            if (outcome->kind == ClientInsightsState::Kind::Loaded) {
                self->m_cache.insert(clientId, text);
                self->m_outdated.remove(clientId);
            }
            self->setState(*outcome);
        });
}

QCoro::Task<QString> ClientInsightsService::requestInsights(QUuid clientId, QUuid workspaceId)
{
    QPointer<ClientInsightsService> self = this;
    QPointer<SupabaseClient> client = m_client;
    if (!client)
        throw ClientInsightsError(ClientInsightsError::Kind::NotAuthenticated);
    // The user's own token: a request without a session is not sent under the public key.
    AuthSession session;
    try {
        session = co_await client->auth().session();
    } catch (...) {
        throw ClientInsightsError(ClientInsightsError::Kind::NotAuthenticated);
    }
    if (!self || !client)
        throw ClientInsightsError(ClientInsightsError::Kind::NotAuthenticated);

    HttpRequest request
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(client->url(), {u"client-insights"_s}),
            FunctionCaller::Bearer, client->anonKey(), session.accessToken);
    request.timeout = m_timeout;
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(
        QJsonObject {{u"workspace_id"_s, lowerUuid(workspaceId)}, {u"client_id"_s, lowerUuid(clientId)}})
                       .toJson(QJsonDocument::Compact);
    Q_EMIT requestStarted();

    HttpResponse response;
    try {
        response = co_await client->transport().send(std::move(request));
    } catch (const SupabaseError &error) {
        if (error.kind() == SupabaseError::Kind::Timeout)
            throw ClientInsightsError(ClientInsightsError::Kind::Timeout);
        throw ClientInsightsError(ClientInsightsError::Kind::NetworkError, error.message());
    }
    using Kind = ClientInsightsError::Kind;
    const int status = response.status;
    if (status == 200 || status == 201) {
        const QJsonValue insights = QJsonDocument::fromJson(response.body).object().value(u"insights"_s);
        if (!insights.isString())
            throw ClientInsightsError(Kind::ServerError, u"Failed to parse response"_s);
        co_return insights.toString();
    }
    if (status == 401)
        throw ClientInsightsError(Kind::NotAuthenticated);
    if (status == 403)
        throw ClientInsightsError(
            Kind::Forbidden, insightsErrorText(response.body).value_or(u"Access denied"_s));
    if (status == 404)
        throw ClientInsightsError(Kind::ServerError, u"Client not found"_s);
    if (status == 429)
        throw ClientInsightsError(Kind::RateLimited);
    if (status >= 500 && status <= 599)
        throw ClientInsightsError(
            Kind::ServerError, insightsErrorText(response.body).value_or(u"Server error"_s));
    throw ClientInsightsError(Kind::ServerError,
        insightsErrorText(response.body).value_or(u"Unexpected status: "_s + QString::number(status)));
}
