#include "reports/insights/ReportInsight.h"

#include "models/CNumberFormat.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString insightClientSuffix(const std::optional<QString> &clientName)
{
    return clientName ? u" for "_s + *clientName : QString();
}

QString insightUpperId(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

qint64 insightPercentUsed(double actual, double estimate)
{
    return std::llround(actual / estimate * 100.0);
}

// The shortest text that reads back as the same double, always with a fractional part:
// 1797724800 gives "1797724800.0".
QString insightSecondsText(const QDateTime &instant)
{
    const double seconds = double(instant.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

bool insightBurnApplies(const ReportInsightProjectDrift &drift)
{
    return drift.estimatedHours && *drift.estimatedHours > 0
        && drift.actualHours >= 0.8 * *drift.estimatedHours && drift.periodHours >= 2;
}

bool insightNeedsEstimateApplies(const ReportInsightProjectDrift &drift)
{
    return drift.deliveryMode == ProjectDeliveryMode::FixedScope && !drift.estimatedHours
        && drift.periodHours >= 3;
}

} // namespace

QString reportInsightKindName(ReportInsightKind kind)
{
    switch (kind) {
    case ReportInsightKind::MilestonePace:
        return u"milestonePace"_s;
    case ReportInsightKind::ProjectBudgetBurn:
        return u"projectBudgetBurn"_s;
    case ReportInsightKind::ProjectPaceShift:
        return u"projectPaceShift"_s;
    case ReportInsightKind::ProjectNeedsEstimate:
        return u"projectNeedsEstimate"_s;
    case ReportInsightKind::TaskEstimateOverrun:
        return u"taskEstimateOverrun"_s;
    }
    return {};
}

QString reportInsightSeverityName(ReportInsightSeverity severity)
{
    return severity == ReportInsightSeverity::AtRisk ? u"atRisk"_s : u"watch"_s;
}

QString reportInsightActionName(ReportInsightAction action)
{
    return action == ReportInsightAction::ReviewEstimate ? u"reviewEstimate"_s : u"reviewTask"_s;
}

QString ReportInsight::formatHours(double hours)
{
    const qint64 minutes = std::llround(hours * 3600.0 / 60.0);
    if (minutes >= -59 && minutes <= 59)
        return QString::number(minutes) + u'm';
    const qint64 whole = minutes / 60;
    const qint64 rest = minutes - 60 * whole;
    if (rest == 0)
        return QString::number(whole) + u'h';
    return QString::number(whole) + u"h "_s + QString::number(rest) + u'm';
}

ReportInsight ReportInsight::milestonePaceInsight(const ReportMilestoneRiskContext &context)
{
    const bool atRisk = context.daysRemaining < 3
        || context.requiredDailyHours
            >= std::max(2.0 * context.recentDailyHours, context.recentDailyHours + 1.5);
    ReportInsight insight;
    insight.id = u"milestone-pace-"_s + context.projectName + u'-' + context.milestoneTitle + u'-'
        + insightSecondsText(context.targetDate);
    insight.kind = ReportInsightKind::MilestonePace;
    insight.severity = atRisk ? ReportInsightSeverity::AtRisk : ReportInsightSeverity::Watch;
    insight.title
        = context.projectName + u" is behind milestone pace"_s + insightClientSuffix(context.clientName);
    insight.evidence = formatHours(context.remainingHours) + u" remain before "_s + context.milestoneTitle
        + u". You need "_s + formatHours(context.requiredDailyHours) + u" per workday across "_s
        + QString::number(context.workdaysRemaining) + u' '
        + (context.workdaysRemaining == 1 ? u"workday"_s : u"workdays"_s) + u"; recent pace is "_s
        + formatHours(context.recentDailyHours) + u" per workday."_s;
    insight.recommendation = atRisk
        ? u"Protect more project time or reset the milestone before the deadline slips."_s
        : u"Review the remaining scope and reserve enough focused time to hold the date."_s;
    insight.action = ReportInsightAction::ReviewEstimate;
    return insight;
}

std::optional<ReportInsight> ReportInsight::budgetBurnInsight(const ReportInsightProjectDrift &drift)
{
    if (!insightBurnApplies(drift))
        return std::nullopt;
    const double estimate = *drift.estimatedHours;
    const qint64 used = insightPercentUsed(drift.actualHours, estimate);
    ReportInsight insight;
    insight.id = u"project-budget-burn-"_s + insightUpperId(drift.projectID);
    insight.kind = ReportInsightKind::ProjectBudgetBurn;
    insight.severity = used < 100 ? ReportInsightSeverity::Watch : ReportInsightSeverity::AtRisk;
    insight.title
        = drift.projectName + u" is nearing its project budget"_s + insightClientSuffix(drift.clientName);
    insight.evidence = formatHours(drift.actualHours) + u" tracked against a "_s + formatHours(estimate)
        + u" project estimate ("_s + QString::number(used) + u"% used)."_s;
    insight.recommendation = used < 100
        ? u"Review the remaining scope before the estimate is exhausted."_s
        : u"Pause new scope and reset the plan before more unbudgeted work lands."_s;
    insight.action = ReportInsightAction::ReviewEstimate;
    return insight;
}

std::optional<ReportInsight> ReportInsight::paceShiftInsight(const ReportInsightProjectDrift &drift)
{
    if (drift.periodHours < 2 || drift.priorPeriodHours < 1)
        return std::nullopt;
    const double ratio = drift.periodHours / drift.priorPeriodHours;
    if (ratio < 1.75)
        return std::nullopt;
    ReportInsight insight;
    insight.id = u"project-pace-shift-"_s + insightUpperId(drift.projectID);
    insight.kind = ReportInsightKind::ProjectPaceShift;
    insight.severity = ratio >= 2.5 && drift.periodHours >= 4 ? ReportInsightSeverity::AtRisk
                                                              : ReportInsightSeverity::Watch;
    insight.title = drift.projectName + u" is accelerating"_s + insightClientSuffix(drift.clientName);
    insight.evidence = formatHours(drift.periodHours) + u" tracked in this period, "_s
        + formatHours(drift.periodHours - drift.priorPeriodHours)
        + u" more than the comparable prior period ("_s + CNumberFormat::fixed(ratio, 1)
        + u"\u00D7 the pace)."_s;
    if (drift.estimatedHours) {
        insight.recommendation = u"Check whether the pace reflects a planned push or emerging scope drift."_s;
        insight.action = ReportInsightAction::ReviewEstimate;
    } else if (drift.deliveryMode == ProjectDeliveryMode::Ongoing) {
        insight.recommendation
            = u"Confirm the increase is expected and that the added time remains billable."_s;
    } else {
        insight.recommendation
            = u"Confirm the scope and set a project baseline before the work expands further."_s;
        insight.action = ReportInsightAction::ReviewEstimate;
    }
    return insight;
}

std::optional<ReportInsight> ReportInsight::needsEstimateInsight(const ReportInsightProjectDrift &drift)
{
    if (!insightNeedsEstimateApplies(drift))
        return std::nullopt;
    ReportInsight insight;
    insight.id = u"project-needs-estimate-"_s + insightUpperId(drift.projectID);
    insight.kind = ReportInsightKind::ProjectNeedsEstimate;
    insight.severity = ReportInsightSeverity::Watch;
    insight.title
        = drift.projectName + u" has no delivery baseline"_s + insightClientSuffix(drift.clientName);
    insight.evidence = formatHours(drift.periodHours)
        + u" was tracked in this period, but the project has no estimate to show whether the work is "
          u"still on track."_s;
    insight.recommendation
        = u"Create a project estimate before the next scope change so drift is visible early."_s;
    insight.action = ReportInsightAction::ReviewEstimate;
    return insight;
}

std::optional<ReportInsight> ReportInsight::taskOverrunInsight(const ReportInsightTaskProgress &task)
{
    if (!(task.estimatedHours > 0) || !(task.actualHours > task.estimatedHours))
        return std::nullopt;
    const qint64 used = insightPercentUsed(task.actualHours, task.estimatedHours);
    ReportInsight insight;
    insight.id = u"task-estimate-overrun-"_s + insightUpperId(task.taskID);
    insight.kind = ReportInsightKind::TaskEstimateOverrun;
    insight.severity = used < 125 ? ReportInsightSeverity::Watch : ReportInsightSeverity::AtRisk;
    insight.title = task.taskName + u" has exceeded its estimate"_s;
    insight.evidence = formatHours(task.actualHours) + u" tracked on "_s + task.projectName + u" against a "_s
        + formatHours(task.estimatedHours) + u" estimate ("_s + QString::number(used) + u"% used). That is "_s
        + formatHours(task.actualHours - task.estimatedHours) + u" over budget."_s;
    insight.recommendation
        = u"Review the remaining scope and update the task estimate before more unplanned work accumulates."_s;
    insight.action = ReportInsightAction::ReviewTask;
    return insight;
}

std::vector<ReportInsight> ReportInsight::build(const std::vector<ReportMilestoneRiskContext> &milestones,
    const std::vector<ReportInsightProjectDrift> &drifts, const std::vector<ReportInsightTaskProgress> &tasks)
{
    // A project gets one project-level insight: burn or a missing baseline outranks a pace shift.
    QSet<QUuid> burning;
    QSet<QUuid> unestimated;
    for (const ReportInsightProjectDrift &drift : drifts) {
        if (insightBurnApplies(drift))
            burning.insert(drift.projectID);
        if (insightNeedsEstimateApplies(drift))
            unestimated.insert(drift.projectID);
    }
    std::vector<ReportInsight> insights;
    for (const ReportMilestoneRiskContext &context : milestones)
        insights.push_back(milestonePaceInsight(context));
    const auto collect = [&insights](std::optional<ReportInsight> insight) {
        if (insight)
            insights.push_back(std::move(*insight));
    };
    for (const ReportInsightProjectDrift &drift : drifts)
        collect(budgetBurnInsight(drift));
    for (const ReportInsightProjectDrift &drift : drifts) {
        if (!burning.contains(drift.projectID) && !unestimated.contains(drift.projectID))
            collect(paceShiftInsight(drift));
    }
    for (const ReportInsightProjectDrift &drift : drifts)
        collect(needsEstimateInsight(drift));
    for (const ReportInsightTaskProgress &task : tasks)
        collect(taskOverrunInsight(task));

    std::stable_sort(insights.begin(), insights.end(), [](const ReportInsight &a, const ReportInsight &b) {
        if (a.severity != b.severity)
            return a.severity < b.severity;
        return a.id < b.id;
    });
    if (insights.size() > 3)
        insights.resize(3);
    return insights;
}

QVariantMap ReportInsight::toVariantMap() const
{
    QString actionTitle;
    if (action)
        actionTitle
            = *action == ReportInsightAction::ReviewEstimate ? u"Review estimate"_s : u"Review task"_s;
    return {{u"id"_s, id}, {u"kind"_s, reportInsightKindName(kind)},
        {u"severity"_s, reportInsightSeverityName(severity)}, {u"title"_s, title}, {u"evidence"_s, evidence},
        {u"recommendation"_s, recommendation},
        {u"action"_s, action ? reportInsightActionName(*action) : QString()},
        {u"actionTitle"_s, actionTitle}};
}

QVariantList ReportInsight::toVariantList(const std::vector<ReportInsight> &insights)
{
    QVariantList rows;
    for (const ReportInsight &insight : insights)
        rows.append(insight.toVariantMap());
    return rows;
}
