#pragma once

#include "ai/AIReportError.h"
#include "platform/supabase/HttpTransport.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <optional>

struct AIReportGenerationRequest;

/// The requests of a report generation and what their answers mean: the body and time-out of a
/// generation, the job-status and finished-row requests, and the error of each status.
namespace AIReportExchange {

/// The generation body: ten keys always, the seven optional ones when the request has them.
QJsonObject requestBody(
    const AIReportGenerationRequest &request, const QTimeZone &zone = QTimeZone::systemTimeZone());
/// 70 s without a budget; else the larger of 30 s and the budget, plus 10 s.
std::chrono::milliseconds generationTimeout(const std::optional<qint64> &timeoutSeconds);

/// The base URL with each segment appended as one path segment.
QUrl functionUrl(const QUrl &base, const QStringList &segments);
/// POST to "generate-ai-report": the public key as bearer and "apikey", the user's token in
/// "X-Auth-Token".
HttpRequest generationRequest(const QUrl &base, const QString &anonKey, const QString &accessToken,
    const QByteArray &body, std::chrono::milliseconds timeout);
/// GET "ai-report-jobs/<job>", headed as the generation.
HttpRequest jobStatusRequest(
    const QUrl &base, const QString &anonKey, const QString &accessToken, const QString &jobId);
/// GET the finished `ai_reports` row's 24 columns, with the user's token as the bearer.
HttpRequest completedReportRequest(
    const QUrl &base, const QString &anonKey, const QString &accessToken, const QUuid &reportId);

/// A "Retry-After" header as whole seconds; a missing, unreadable or negative one reads as 60.
qint64 retryAfterSeconds(const QByteArray &header);
/// The error a status other than 200, 201 or 202 stands for.
AIReportError errorForStatus(int status, const QByteArray &retryAfterHeader, const QByteArray &body);
/// The error of a 2xx answer without a report or a job: an object with a "message" text is empty
/// data (with `textsOnly`, only when every value is a text), anything else `fallback` as a server
/// error.
AIReportError errorForReportlessAnswer(const QByteArray &body, bool textsOnly, const QString &fallback);

} // namespace AIReportExchange
