#include "reports/summary/SummaryInsightInputs.h"

#include "estimates/EstimateBudgets.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QHash>
#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;

namespace SummaryInsightInputs {

bool entryInScope(const TimeEntry &entry, const PeriodScope &scope)
{
    if (scope.isManager && entry.belongsToWorkspace(scope.workspaceId))
        return true;
    return entry.isInScope(scope.workspaceId, scope.userId);
}

namespace {

bool taskInScope(const TaskItem &task, const PeriodScope &scope)
{
    if (scope.isManager && task.belongsToWorkspace(scope.workspaceId))
        return true;
    return task.isInScope(scope.workspaceId, scope.userId);
}

struct DriftHours {
    double actual = 0;
    double week = 0;
    double prior = 0;
};

} // namespace

std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs)
{
    if (!inputs.scope.workspaceId)
        return {};
    const QDateTime weekStart = inputs.week.start;
    const QDateTime effectiveEnd = std::min(inputs.week.end, inputs.now);
    if (effectiveEnd <= weekStart)
        return {};
    // As long as the part of the week that has passed, ending where the week begins.
    const QDateTime priorStart = weekStart.addMSecs(-weekStart.msecsTo(effectiveEnd));
    // Keyed by the project itself and compared on the clock's milliseconds: this pass reads every
    // entry of the store.
    QSet<const Project *> workspaceProjects;
    for (const Project *project : inputs.projects) {
        if (project->workspaceId() == inputs.scope.workspaceId)
            workspaceProjects.insert(project);
    }
    const qint64 weekStartMs = weekStart.toMSecsSinceEpoch();
    const qint64 endMs = effectiveEnd.toMSecsSinceEpoch();
    const qint64 priorStartMs = priorStart.toMSecsSinceEpoch();
    QHash<const Project *, DriftHours> hours;
    std::vector<const Project *> order;
    for (const TimeEntry *entry : inputs.entries) {
        if (!entry->endedAt() || !entryInScope(*entry, inputs.scope) || !entry->task())
            continue;
        const Project *project = entry->task()->project();
        if (!project || !workspaceProjects.contains(project))
            continue;
        const double value = entry->effectiveDuration(inputs.now) / 3600;
        auto sum = hours.find(project);
        if (sum == hours.end()) {
            order.push_back(project);
            sum = hours.insert(project, {});
        }
        sum->actual += value;
        const QDateTime &start = entry->startedAt();
        const qint64 startMs
            = start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        if (weekStartMs <= startMs && startMs < endMs)
            sum->week += value;
        else if (priorStartMs <= startMs && startMs < weekStartMs)
            sum->prior += value;
    }
    // Most hours this week first: the projects are ordered, not the records, which hold optional
    // texts that GCC 12 warns about when moved by a sort.
    std::stable_sort(order.begin(), order.end(),
        [&](const Project *a, const Project *b) { return hours.value(a).week > hours.value(b).week; });
    std::vector<ReportInsightProjectDrift> drifts;
    for (const Project *project : order) {
        const DriftHours sum = hours.value(project);
        if (!(sum.week > 0))
            continue;
        ReportInsightProjectDrift drift;
        drift.projectID = project->id();
        drift.projectName = project->name();
        if (const Client *client = project->client())
            drift.clientName = client->name();
        drift.deliveryMode = project->deliveryModeRaw() == u"fixed_scope"_s ? ProjectDeliveryMode::FixedScope
                                                                            : ProjectDeliveryMode::Ongoing;
        for (const ProjectEstimate *estimate : inputs.estimates) {
            if (estimate->projectId() != project->id())
                continue;
            const double estimated = EstimateBudgets::totalEstimatedHours(*estimate);
            if (estimated > 0) {
                drift.estimatedHours = estimated;
                break;
            }
        }
        drift.actualHours = sum.actual;
        drift.periodHours = sum.week;
        drift.priorPeriodHours = sum.prior;
        drifts.push_back(std::move(drift));
    }
    return drifts;
}

std::vector<ReportInsightTaskProgress> computeTaskProgress(const Inputs &inputs)
{
    if (!inputs.scope.workspaceId)
        return {};
    std::vector<ReportInsightTaskProgress> progress;
    for (const TaskItem *task : inputs.tasks) {
        if (!task->estimatedHours() || !(*task->estimatedHours() > 0) || !taskInScope(*task, inputs.scope))
            continue;
        if (task->project() && task->project()->isArchived())
            continue;
        double actual = 0;
        for (const TimeEntry *entry : task->timeEntries()) {
            if (entry->endedAt() && entryInScope(*entry, inputs.scope))
                actual += entry->effectiveDuration(inputs.now) / 3600;
        }
        const Project *project = task->project();
        progress.push_back({task->id(), task->name(), project ? project->name() : u"this project"_s,
            *task->estimatedHours(), actual});
    }
    return progress;
}

} // namespace SummaryInsightInputs
