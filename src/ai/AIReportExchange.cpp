#include "ai/AIReportExchange.h"

#include "ai/AIReportGenerationRequest.h"
#include "ai/AIReportRequestChecks.h"
#include "platform/foundation/UuidText.h"
#include "platform/supabase/SupabaseFunctions.h"
#include "sync/aireports/AIReportRemoteDates.h"
#include "sync/aireports/RemoteAIReport.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace AIReportExchange {

QJsonObject requestBody(const AIReportGenerationRequest &request, const QTimeZone &zone)
{
    QJsonObject body {
        {u"workspace_id"_s, UuidText::upper(request.workspaceId)},
        {u"report_type"_s, request.reportType == AIReportType::User ? u"user"_s : u"workspace"_s},
        {u"date_start"_s, AIReportRemoteDates::dayText(request.dateStart, zone)},
        {u"date_end"_s, AIReportRemoteDates::dayText(request.dateEnd, zone)},
        {u"timezone"_s, request.timezone},
        {u"privacy_mode"_s, request.privacyMode},
        {u"deep_analysis"_s, request.deepAnalysis},
        {u"hide_financials"_s, request.hideFinancials},
        {u"async_mode"_s, request.asyncMode},
        {u"template_version"_s, request.templateVersion},
    };
    if (request.model)
        body.insert(u"model"_s, *request.model);
    if (request.locale)
        body.insert(u"locale"_s, *request.locale);
    if (request.timeoutSeconds)
        body.insert(u"timeout_seconds"_s, *request.timeoutSeconds);
    if (request.clientId)
        body.insert(u"client_id"_s, UuidText::upper(*request.clientId));
    if (request.projectId)
        body.insert(u"project_id"_s, UuidText::upper(*request.projectId));
    if (request.clientName)
        body.insert(u"client_name"_s, *request.clientName);
    if (request.projectName)
        body.insert(u"project_name"_s, *request.projectName);
    return body;
}

std::chrono::milliseconds generationTimeout(const std::optional<qint64> &timeoutSeconds)
{
    if (!timeoutSeconds)
        return std::chrono::seconds(70);
    return std::chrono::seconds(std::max<qint64>(30, *timeoutSeconds) + 10);
}

QUrl functionUrl(const QUrl &base, const QStringList &segments)
{
    QByteArray path = base.path(QUrl::FullyEncoded).toUtf8();
    while (path.endsWith('/'))
        path.chop(1);
    for (const QString &segment : segments)
        path += '/' + QUrl::toPercentEncoding(segment);
    QUrl url = base.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    url.setPath(QString::fromLatin1(path), QUrl::StrictMode);
    return url;
}

HttpRequest generationRequest(const QUrl &base, const QString &anonKey, const QString &accessToken,
    const QByteArray &body, std::chrono::milliseconds timeout)
{
    HttpRequest request
        = SupabaseFunctions::request("POST", SupabaseFunctions::url(base, {u"generate-ai-report"_s}),
            FunctionCaller::TokenHeader, anonKey, accessToken);
    request.setHeader("Content-Type", "application/json");
    request.body = body;
    request.timeout = timeout;
    return request;
}

HttpRequest jobStatusRequest(
    const QUrl &base, const QString &anonKey, const QString &accessToken, const QString &jobId)
{
    HttpRequest request
        = SupabaseFunctions::request("GET", SupabaseFunctions::url(base, {u"ai-report-jobs"_s, jobId}),
            FunctionCaller::TokenHeader, anonKey, accessToken);
    request.timeout = std::chrono::seconds(60);
    return request;
}

HttpRequest completedReportRequest(
    const QUrl &base, const QString &anonKey, const QString &accessToken, const QUuid &reportId)
{
    HttpRequest request;
    request.url = functionUrl(base, {u"rest"_s, u"v1"_s, u"ai_reports"_s});
    QUrlQuery query;
    query.addQueryItem(u"id"_s, u"eq."_s + UuidText::upper(reportId));
    query.addQueryItem(u"select"_s, RemoteAIReport::columns());
    request.url.setQuery(query);
    request.setHeader("Authorization", "Bearer " + accessToken.toUtf8());
    request.setHeader("apikey", anonKey.toUtf8());
    request.timeout = std::chrono::seconds(60);
    return request;
}

qint64 retryAfterSeconds(const QByteArray &header)
{
    static const QRegularExpression whole(u"^[+-]?[0-9]+$"_s);
    const QString text = QString::fromLatin1(header);
    if (!whole.match(text).hasMatch())
        return 60;
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    // A negative wait cannot be kept: it reads as unreadable.
    return ok && seconds >= 0 ? seconds : 60;
}

AIReportError errorForStatus(int status, const QByteArray &retryAfterHeader, const QByteArray &body)
{
    const std::optional<QString> message = AIReportRequestChecks::extractErrorMessage(body);
    switch (status) {
    case 400:
        return AIReportError::invalidRequest(message.value_or(u"Invalid request parameters"_s));
    case 401: {
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        const QJsonValue type = object.value(u"error_type"_s);
        const QJsonValue debug = object.value(u"debug_error"_s);
        const QJsonValue error = object.value(u"error"_s);
        const bool textsOnly = (type.isUndefined() || type.isNull() || type.isString())
            && (debug.isUndefined() || debug.isNull() || debug.isString())
            && (error.isUndefined() || error.isNull() || error.isString());
        const QJsonValue chosen = debug.isString() ? debug : error;
        if (textsOnly && type.toString() == u"invalid_key"_s && chosen.isString())
            return AIReportError::apiKeyInvalid(chosen.toString());
        return AIReportError::notAuthenticated();
    }
    case 409:
        return AIReportError::concurrentGeneration();
    case 429:
        return AIReportError::rateLimited(retryAfterSeconds(retryAfterHeader));
    case 502:
        return AIReportError::serverError(message.value_or(u"AI service unavailable"_s));
    case 504:
        return message ? AIReportError::serverError(*message) : AIReportError::timeout();
    default:
        break;
    }
    if (status < 500)
        return AIReportError::unknown(message.value_or(u"Unexpected status code: %1"_s.arg(status)));
    return AIReportError::serverError(message.value_or(u"Server error (%1)"_s.arg(status)));
}

AIReportError errorForReportlessAnswer(const QByteArray &body, bool textsOnly, const QString &fallback)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonObject object = document.object();
        const bool allTexts = std::all_of(
            object.begin(), object.end(), [](const QJsonValue &value) { return value.isString(); });
        const QJsonValue message = object.value(u"message"_s);
        if (message.isString() && (allTexts || !textsOnly))
            return AIReportError::emptyData(message.toString());
    }
    return AIReportError::serverError(fallback);
}

} // namespace AIReportExchange
