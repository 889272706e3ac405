#pragma once

#include "reports/insights/ReportInsight.h"
#include "reports/views/summary/PeriodData.h"

#include <QHash>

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

/// What the insights read of every finished entry in scope, gathered in one pass. It depends on
/// the entries, tasks, projects and the scope, not on the clock: it holds until one of them changes.
struct Evidence {
    struct Dated {
        qint64 startMs = 0;
        /// Where the entry comes in the store's order: sums add in that order.
        qsizetype position = 0;
        const Project *project = nullptr;
        double hours = 0;
    };
    /// The workspace's projects among `Inputs::projects` with finished time in scope, in the order
    /// of their first entry.
    std::vector<const Project *> projects;
    QHash<const Project *, double> projectHours;
    /// Those projects' entries, in start order.
    std::vector<Dated> byStart;
    std::vector<ReportInsightTaskProgress> taskProgress;
};

bool entryInScope(const TimeEntry &entry, const PeriodScope &scope);
/// Reads `entries`, `tasks`, `projects` and `scope` of the inputs.
Evidence gatherEvidence(const Inputs &inputs);
std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs, const Evidence &evidence);
std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs);
std::vector<ReportInsightTaskProgress> computeTaskProgress(const Inputs &inputs);

} // namespace SummaryInsightInputs
