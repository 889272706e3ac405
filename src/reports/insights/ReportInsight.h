#pragma once

#include "models/ProjectDeliveryMode.h"
#include "reports/insights/ReportMilestoneRiskContext.h"

#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

/// Which rule produced a delivery insight; declaration order is the raw values' order.
enum class ReportInsightKind {
    MilestonePace,
    ProjectBudgetBurn,
    ProjectPaceShift,
    ProjectNeedsEstimate,
    TaskEstimateOverrun
};
/// At-risk sorts before watch.
enum class ReportInsightSeverity { AtRisk, Watch };
enum class ReportInsightAction { ReviewEstimate, ReviewTask };

/// "milestonePace", …, "taskEstimateOverrun".
QString reportInsightKindName(ReportInsightKind kind);
/// "atRisk" or "watch".
QString reportInsightSeverityName(ReportInsightSeverity severity);
/// "reviewEstimate" or "reviewTask".
QString reportInsightActionName(ReportInsightAction action);

/// One project's hours in the report period, the period before it and in all.
struct ReportInsightProjectDrift {
    QUuid projectID;
    QString projectName;
    std::optional<QString> clientName;
    ProjectDeliveryMode deliveryMode = ProjectDeliveryMode::Ongoing;
    std::optional<double> estimatedHours;
    double actualHours = 0;
    double periodHours = 0;
    double priorPeriodHours = 0;

    bool operator==(const ReportInsightProjectDrift &) const = default;
};

/// One estimated task's hours against its estimate.
struct ReportInsightTaskProgress {
    QUuid taskID;
    QString taskName;
    QString projectName;
    double estimatedHours = 0;
    double actualHours = 0;

    bool operator==(const ReportInsightTaskProgress &) const = default;
};

/// One fixed-wording delivery warning. The same inputs always give the same insights, texts and
/// ids; nothing here reads the store, the network or the clock.
struct ReportInsight {
    QString id;
    ReportInsightKind kind = ReportInsightKind::MilestonePace;
    ReportInsightSeverity severity = ReportInsightSeverity::Watch;
    QString title;
    QString evidence;
    QString recommendation;
    std::optional<ReportInsightAction> action;

    bool operator==(const ReportInsight &) const = default;

    /// At most three, at-risk first, then by id. Inputs in the caller's order.
    static std::vector<ReportInsight> build(const std::vector<ReportMilestoneRiskContext> &milestones,
        const std::vector<ReportInsightProjectDrift> &drifts,
        const std::vector<ReportInsightTaskProgress> &tasks);

    static ReportInsight milestonePaceInsight(const ReportMilestoneRiskContext &context);
    static std::optional<ReportInsight> budgetBurnInsight(const ReportInsightProjectDrift &drift);
    static std::optional<ReportInsight> paceShiftInsight(const ReportInsightProjectDrift &drift);
    static std::optional<ReportInsight> needsEstimateInsight(const ReportInsightProjectDrift &drift);
    static std::optional<ReportInsight> taskOverrunInsight(const ReportInsightTaskProgress &task);

    /// Whole minutes as "45m", "2h" or "1h 30m".
    static QString formatHours(double hours);

    /// The row the watchlist draws: id, kind, severity, title, evidence, recommendation, action
    /// (empty without one) and actionTitle ("Review estimate", "Review task" or empty).
    QVariantMap toVariantMap() const;
    static QVariantList toVariantList(const std::vector<ReportInsight> &insights);
};
