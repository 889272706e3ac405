#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QTimeZone>

#include <optional>

/// One milestone whose pace is worth watching: the hours left before its target day and the
/// hours per workday needed against those recently tracked. The summary computes it; the
/// delivery rules and the AI brief read it.
struct ReportMilestoneRiskContext {
    QString projectName;
    std::optional<QString> clientName;
    QString milestoneTitle;
    QDateTime targetDate;
    double remainingHours = 0;
    double requiredDailyHours = 0;
    double recentDailyHours = 0;
    qint64 daysRemaining = 0;
    qint64 workdaysRemaining = 0;

    /// The target's day in `zone`, Gregorian, "yyyy-MM-dd" with ASCII digits whatever the locale.
    QString targetDay(const QTimeZone &zone) const;
    /// The fields joined by "~", hours as C's "%.1f": part of the brief's cache key.
    QString cacheFingerprint(const QTimeZone &zone) const;
    /// One element of the brief request's "milestone_risks"; hours rounded to one decimal, halves
    /// away from zero.
    QJsonObject requestPayload(const QTimeZone &zone) const;

    /// Field names as keys; the date as ISO 8601 UTC; "clientName" only when present.
    QJsonObject toJson() const;
    /// Nothing when a field is missing or of the wrong type ("clientName" may be missing).
    static std::optional<ReportMilestoneRiskContext> fromJson(const QJsonObject &json);

    /// Hours compare as numbers, so 0 and -0 are equal.
    bool operator==(const ReportMilestoneRiskContext &) const = default;
};

size_t qHash(const ReportMilestoneRiskContext &context, size_t seed = 0);

/// Hours rounded to one decimal, halves away from zero (2.25 → 2.3, -0.05 → -0.1).
double roundedToTenth(double hours);
