#include "reports/insights/ReportInsightsRequest.h"

#include "platform/supabase/HttpTransport.h"
#include "reports/insights/ReportInsightsState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString insightsRequestUuid(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toLower();
}

/// The "error" text of a failed answer, if it has one.
std::optional<QString> insightsRequestErrorText(const QByteArray &body)
{
    const QJsonValue error = QJsonDocument::fromJson(body).object().value(u"error"_s);
    if (!error.isString())
        return std::nullopt;
    return error.toString();
}

} // namespace

QString ReportInsightsRequest::firstDay(const QTimeZone &zone) const
{
    return start.toTimeZone(zone).date().toString(u"yyyy-MM-dd"_s);
}

QString ReportInsightsRequest::lastDay(const QTimeZone &zone) const
{
    const QDate endDay = end.toTimeZone(zone).date();
    const QDate day = endDay.addDays(-1);
    return (day.isValid() ? day : endDay).toString(u"yyyy-MM-dd"_s);
}

QString ReportInsightsRequest::cacheKey(const std::optional<QUuid> &userId, const QTimeZone &zone) const
{
    QStringList milestonePart;
    for (const ReportMilestoneRiskContext &context : milestoneRisks)
        milestonePart.append(context.cacheFingerprint(zone));
    QStringList insightPart;
    for (const ReportInsight &insight : insights) {
        insightPart.append(QStringList {
            insight.id, reportInsightSeverityName(insight.severity), insight.evidence, insight.recommendation}
                               .join(u'~'));
    }
    return QStringList {u"report_v8"_s, insightsRequestUuid(workspaceId),
        userId ? insightsRequestUuid(*userId) : QString(), reportInsightsSurfaceWireValue(surface), period,
        QString::number(periodOffset), firstDay(zone), lastDay(zone), milestonePart.join(u'|'),
        insightPart.join(u'|')}
        .join(u'|');
}

QJsonObject ReportInsightsRequest::body(const QTimeZone &zone) const
{
    QJsonObject json {{u"workspace_id"_s, insightsRequestUuid(workspaceId)}, {u"period"_s, period},
        {u"surface"_s, reportInsightsSurfaceWireValue(surface)}, {u"date_start"_s, firstDay(zone)},
        {u"date_end"_s, lastDay(zone)}, {u"work_days"_s, workDays}, {u"week_start_day"_s, weekStartDay}};
    if (!milestoneRisks.empty()) {
        QJsonArray risks;
        for (const ReportMilestoneRiskContext &context : milestoneRisks)
            risks.append(context.requestPayload(zone));
        json.insert(u"milestone_risks"_s, risks);
    }
    if (!insights.empty()) {
        QJsonArray sent;
        for (const ReportInsight &insight : insights) {
            sent.append(QJsonObject {{u"kind"_s, reportInsightKindName(insight.kind)},
                {u"severity"_s, reportInsightSeverityName(insight.severity)}, {u"title"_s, insight.title},
                {u"evidence"_s, insight.evidence}, {u"recommendation"_s, insight.recommendation}});
        }
        json.insert(u"deterministic_insights"_s, sent);
    }
    return json;
}

QString reportInsightsAnswerText(const HttpResponse &response)
{
    using Kind = ReportInsightsError::Kind;
    const int status = response.status;
    if (status == 200 || status == 201) {
        const QJsonValue insights = QJsonDocument::fromJson(response.body).object().value(u"insights"_s);
        if (!insights.isString())
            throw ReportInsightsError(Kind::ServerError, u"Failed to parse response"_s);
        return insights.toString();
    }
    if (status == 401)
        throw ReportInsightsError(Kind::NotAuthenticated);
    if (status == 429)
        throw ReportInsightsError(Kind::RateLimited);
    if (status >= 500 && status <= 599)
        throw ReportInsightsError(
            Kind::ServerError, insightsRequestErrorText(response.body).value_or(u"Server error"_s));
    throw ReportInsightsError(Kind::ServerError,
        insightsRequestErrorText(response.body).value_or(u"Unexpected status: "_s + QString::number(status)));
}
