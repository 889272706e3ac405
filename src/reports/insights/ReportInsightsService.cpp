#include "reports/insights/ReportInsightsService.h"

#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/supabase/AuthSession.h"
#include "platform/supabase/HttpTransport.h"
#include "platform/supabase/SupabaseAuth.h"
#include "platform/supabase/SupabaseClient.h"
#include "platform/supabase/SupabaseFunctions.h"
#include "reports/insights/ReportInsightText.h"
#include "reports/insights/ReportInsightsSend.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

ReportInsightsService::ReportInsightsService(SupabaseClient *client, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
{
}

void ReportInsightsService::setState(const ReportInsightsState &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT insightsStateChanged();
}

void ReportInsightsService::setCurrentCacheKey(const QString &key)
{
    if (m_currentCacheKey == key)
        return;
    m_currentCacheKey = key;
    Q_EMIT currentCacheKeyChanged();
}

void ReportInsightsService::cancelFetch()
{
    if (m_fetchTask)
        m_fetchTask->cancel();
    m_fetchTask = nullptr;
}

std::optional<QUuid> ReportInsightsService::signedInUserId() const
{
    if (!m_client)
        return std::nullopt;
    const std::optional<AuthSession> session = m_client->auth().currentSession();
    if (!session)
        return std::nullopt;
    return session->user.id;
}

bool ReportInsightsService::isFresh(const QString &key, ReportInsightsSurface surface) const
{
    const auto stamp = m_cacheTimestamps.constFind(key);
    if (stamp == m_cacheTimestamps.cend() || !m_insightsCache.contains(key) || !m_clock)
        return false;
    const qint64 limit
        = surface == ReportInsightsSurface::MenuBar ? menuBarReuseSeconds : reportsReuseSeconds;
    // A stamp in the future (the clock was set back) counts as fresh.
    return stamp->msecsTo(m_clock->now()) < limit * 1000;
}

void ReportInsightsService::fetchInsights(const ReportInsightsRequest &request)
{
    const QString key = request.cacheKey(signedInUserId(), m_zone);
    const ReportInsightsSurface surface = request.surface;
    // A fetch for older evidence must not land over what this call shows.
    cancelFetch();
    if (isFresh(key, surface)) {
        const QString text = ReportInsightText::sanitizeInsightText(m_insightsCache.value(key), surface);
        m_insightsCache.insert(key, text);
        setCurrentCacheKey(key);
        setState(ReportInsightsState::loaded(text));
        return;
    }
    setCurrentCacheKey(key);
    setState(ReportInsightsState::loading());
    m_fetchTask = BackgroundTask::start(this,
        [request, key, surface](
            QPointer<ReportInsightsService> self, CancellationToken token) -> QCoro::Task<> {
            if (!self)
                co_return;
            std::optional<QString> text;
            QString failure;
            try {
                text = co_await self->requestInsights(request, token);
            } catch (const ReportInsightsError &error) {
                failure = error.userMessage();
            } catch (...) {
                failure = ReportInsightsError::otherFailureMessage();
            }
            if (!self || token.isCancelled() || self->m_currentCacheKey != key)
                co_return;
            if (text)
                self->finishFetch(key, surface, *text);
            else
                self->setState(ReportInsightsState::error(failure));
        });
}

void ReportInsightsService::finishFetch(
    const QString &key, ReportInsightsSurface surface, const QString &text)
{
    const QString cleaned = ReportInsightText::sanitizeInsightText(text, surface);
    // A stand-in reply that admits the model was away is shown, but asked again next time.
    if (!cleaned.contains(u"temporarily unavailable"_s, Qt::CaseInsensitive)) {
        m_insightsCache.insert(key, cleaned);
        m_cacheTimestamps.insert(key, m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc());
    }
    setCurrentCacheKey(key);
    setState(ReportInsightsState::loaded(cleaned));
}

QCoro::Task<QString> ReportInsightsService::requestInsights(
    ReportInsightsRequest request, CancellationToken token)
{
    using Kind = ReportInsightsError::Kind;
    QPointer<ReportInsightsService> self = this;
    QPointer<SupabaseClient> client = m_client;
    const std::optional<QUuid> expectedUser = signedInUserId();
    if (!client || !expectedUser)
        throw ReportInsightsError(Kind::NotAuthenticated);
    // The user's own token: without a session nothing goes out under the public key alone.
    AuthSession session;
    try {
        session = co_await client->auth().session();
    } catch (...) {
        throw ReportInsightsError(Kind::NotAuthenticated);
    }
    if (!self || !client || token.isCancelled())
        throw ReportInsightsError(Kind::NotAuthenticated);
    // The key names the user: the brief is asked under that user's token or not at all.
    if (session.accessToken.isEmpty() || session.user.id != *expectedUser)
        throw ReportInsightsError(Kind::NotAuthenticated);

    HttpRequest http
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(client->url(), {u"report-insights"_s}),
            FunctionCaller::TokenHeader, client->anonKey(), session.accessToken);
    http.timeout = m_timeout;
    http.setHeader("Content-Type", "application/json");
    http.body = QJsonDocument(request.body(m_zone)).toJson(QJsonDocument::Compact);
    const ReportInsightsSurface surface = request.surface;
    Q_EMIT requestStarted();

    const HttpResponse response
        = co_await sendReportInsightsRequest(client->transport(), std::move(http), m_clock, m_timeout, token);
    co_return ReportInsightText::sanitizeInsightText(reportInsightsAnswerText(response), surface);
}
