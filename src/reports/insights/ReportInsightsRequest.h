#pragma once

#include "reports/insights/ReportInsight.h"
#include "reports/insights/ReportInsightsSurface.h"
#include "reports/insights/ReportMilestoneRiskContext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>
#include <vector>

struct HttpResponse;

/// What one delivery brief is asked about: the period, the work week and the evidence. Lists keep
/// the caller's order.
struct ReportInsightsRequest {
    ReportInsightsSurface surface = ReportInsightsSurface::Reports;
    QString period;
    int periodOffset = 0; ///< only part of the cache key
    QDateTime start;
    QDateTime end; ///< exclusive: the brief's last day is the one before
    QUuid workspaceId;
    QString workDays;
    int weekStartDay = 1;
    std::vector<ReportMilestoneRiskContext> milestoneRisks;
    std::vector<ReportInsight> insights;

    /// The first day in `zone`, Gregorian, "yyyy-MM-dd" in ASCII digits.
    QString firstDay(const QTimeZone &zone) const;
    /// The day before the end in `zone`, same form.
    QString lastDay(const QTimeZone &zone) const;

    /// "report_v8|<workspace>|<user>|<surface>|<period>|<offset>|<first>|<last>|<milestones>|<insights>":
    /// changes with any evidence (not with an insight's title or kind, or the work week); the
    /// workspace and user keep one person's brief from another's.
    QString cacheKey(const std::optional<QUuid> &userId, const QTimeZone &zone) const;
    /// The JSON body of "report-insights"; the lists only when they hold something.
    QJsonObject body(const QTimeZone &zone) const;
};

/// The brief of a "report-insights" answer, not yet cleaned. Throws ReportInsightsError.
QString reportInsightsAnswerText(const HttpResponse &response);
