#pragma once

#include "reports/insights/ReportInsight.h"
#include "reports/summary/PeriodData.h"

#include <vector>

class Project;
class ProjectEstimate;
class TaskItem;
class TimeEntry;

/// The evidence of this week's delivery insights, from the store: per project the hours this week
/// so far against the as long stretch before it, and per estimated task its hours. Finished
/// entries only; a manager (owner or admin) counts the workspace's, anyone else their own.
namespace SummaryInsightInputs {

struct Inputs {
    std::vector<TimeEntry *> entries;
    std::vector<TaskItem *> tasks;
    std::vector<Project *> projects;
    /// Newest change first: the first estimate with hours of a project gives its estimate.
    std::vector<ProjectEstimate *> estimates;
    PeriodScope scope;
    PeriodInterval week;
    QDateTime now;
};

bool entryInScope(const TimeEntry &entry, const PeriodScope &scope);
std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs);
std::vector<ReportInsightTaskProgress> computeTaskProgress(const Inputs &inputs);

} // namespace SummaryInsightInputs
