#pragma once

#include "reports/insights/ReportMilestoneRiskContext.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <array>
#include <optional>
#include <vector>

class Project;
class ProjectEstimate;
struct ProjectEstimateMilestone;

/// Estimate milestones of the current workspace due within 30 days that the recent pace will not
/// meet, the most urgent first. Pure over loaded objects; days are the user's, in `zone`.
namespace SummaryMilestoneRisks {

/// The "workDays" setting: seven flags, Sunday first; a piece counts only when it trims to "1", a
/// missing one is a day off.
using WorkDays = std::array<bool, 7>;
WorkDays workDays(const QString &setting);

/// Work days from the day of `from` to the day of `to`, both included; 0 when `from` is later.
qint64 countWorkdays(const QDateTime &from, const QDateTime &to, const WorkDays &days, const QTimeZone &zone);

/// The hours planned up to the milestone: its preceding lines' budgets, else the whole estimate's.
double milestoneScopeHours(const ProjectEstimateMilestone &milestone, const ProjectEstimate &estimate);

struct Inputs {
    /// Every estimate, newest change first.
    std::vector<ProjectEstimate *> estimates;
    /// The projects of the current workspace; none without one.
    std::vector<Project *> workspaceProjects;
    WorkDays workDays {};
    QDateTime now;
    QTimeZone zone = QTimeZone::systemTimeZone();
};

/// The estimate's next milestone when it is at risk. Only an estimate whose project (linked, or
/// found by id) is one of `workspaceProjects` counts: another workspace's plans stay there.
std::optional<ReportMilestoneRiskContext> milestoneRiskContext(
    const ProjectEstimate &estimate, const Inputs &inputs);

/// At most three: fewest days left first, then the higher required pace.
std::vector<ReportMilestoneRiskContext> computeMilestoneRiskContexts(const Inputs &inputs);

} // namespace SummaryMilestoneRisks
