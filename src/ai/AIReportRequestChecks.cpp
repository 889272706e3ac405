#include "ai/AIReportRequestChecks.h"

#include "platform/supabase/HttpTransport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <array>

using namespace Qt::StringLiterals;

namespace AIReportRequestChecks {

std::optional<QString> validationMessage(const QDateTime &start, const QDateTime &end,
    const QUuid &workspaceId, const QDateTime &now, const QTimeZone &zone)
{
    if (end < start)
        return u"End date must be on or after the start date."_s;
    const QDate firstDay = start.toTimeZone(zone).date();
    const QDate lastDay = end.toTimeZone(zone).date();
    if (firstDay.isValid() && lastDay.isValid() && firstDay.daysTo(lastDay) > maxRangeDays)
        return u"Date range cannot exceed %1 days. Please select a shorter range."_s.arg(maxRangeDays);
    if (start > now)
        return u"Start date cannot be in the future."_s;
    if (workspaceId.isNull())
        return noWorkspaceMessage;
    return std::nullopt;
}

QUrl probeUrl(const QUrl &base)
{
    return QUrl(base.toString() + u"/rest/v1/projects?select=id&limit=0"_s, QUrl::StrictMode);
}

QCoro::Task<bool> checkBackendReachable(HttpTransport &transport, QUrl base, QString anonKey)
{
    const QUrl url = probeUrl(base);
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;
    HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(5);
    request.setHeader("apikey", anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + anonKey.toUtf8());
    try {
        const HttpResponse response = co_await transport.send(request);
        co_return response.status >= 1 && response.status <= 499;
    } catch (...) {
        co_return false;
    }
}

namespace {

/// "error", "debug_error" and "error_type" as optional texts: any other type spoils the body.
std::optional<std::optional<QString>> errorBodyCandidate(const QJsonObject &object)
{
    std::array<std::optional<QString>, 3> fields;
    const std::array<QString, 3> keys {u"debug_error"_s, u"error"_s, u"error_type"_s};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QJsonValue value = object.value(keys.at(i));
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isString())
            return std::nullopt;
        fields.at(i) = value.toString();
    }
    return std::optional<std::optional<QString>>(std::in_place, fields.at(0) ? fields.at(0) : fields.at(1));
}

} // namespace

std::optional<QString> extractErrorMessage(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (const std::optional<std::optional<QString>> candidate = errorBodyCandidate(object)) {
        if (*candidate && !(*candidate)->isEmpty())
            return **candidate;
    }
    if (object.isEmpty())
        return std::nullopt;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    for (const QString &key : {u"debug_error"_s, u"error"_s, u"message"_s}) {
        if (object.contains(key))
            return object.value(key).toString();
    }
    return std::nullopt;
}

} // namespace AIReportRequestChecks
