#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

class HttpTransport;

/// The guards of a report generation and the reading of its failures: the parameter check, the
/// backend reachability probe and the server's error text in a response body.
namespace AIReportRequestChecks {

/// The longest range a report may cover, in calendar days.
constexpr int maxRangeDays = 366;
/// The text for a request without a workspace (a null id).
inline const QString noWorkspaceMessage
    = QStringLiteral("No workspace selected. Please select a workspace first.");

/// The first rule that fails, in order: end before start, more than 366 calendar days of
/// `zone`, start after `now`, no workspace; nothing when the request may go ahead.
std::optional<QString> validationMessage(const QDateTime &start, const QDateTime &end,
    const QUuid &workspaceId, const QDateTime &now, const QTimeZone &zone = QTimeZone::systemTimeZone());

/// The probe's address: the base URL's text with "/rest/v1/projects?select=id&limit=0" appended
/// as it is; invalid when that is no URL.
QUrl probeUrl(const QUrl &base);
/// True when the backend answered the probe with a status from 1 to 499 within 5 seconds. Only
/// the public key goes with it, so it works signed in or out. Never throws.
QCoro::Task<bool> checkBackendReachable(HttpTransport &transport, QUrl base, QString anonKey);

/// The server's message in an error body: "debug_error", else "error" (when not empty); else,
/// for an object of texts only, the first of "debug_error", "error", "message"; else nothing.
std::optional<QString> extractErrorMessage(const QByteArray &body);

} // namespace AIReportRequestChecks
