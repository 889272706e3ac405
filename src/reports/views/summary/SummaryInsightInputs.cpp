#include "reports/views/summary/SummaryInsightInputs.h"

#include "estimates/EstimateBudgets.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QHash>
#include <QSet>

#include <algorithm>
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
    double week = 0;
    double prior = 0;
};

} // namespace

Evidence gatherEvidence(const Inputs &inputs)
{
    Evidence evidence;
    if (!inputs.scope.workspaceId)
        return evidence;
    // Keyed by the project itself: this pass reads every entry of the store.
    QSet<const Project *> workspaceProjects;
    for (const Project *project : inputs.projects) {
        if (project->workspaceId() == inputs.scope.workspaceId)
            workspaceProjects.insert(project);
    }
    qsizetype position = 0;
    for (const TimeEntry *entry : inputs.entries) {
        if (!entry->endedAt() || !entryInScope(*entry, inputs.scope) || !entry->task())
            continue;
        const Project *project = entry->task()->project();
        if (!project || !workspaceProjects.contains(project))
            continue;
        const double value = entry->effectiveDuration(*entry->endedAt()) / 3600;
        auto sum = evidence.projectHours.find(project);
        if (sum == evidence.projectHours.end()) {
            evidence.projects.push_back(project);
            sum = evidence.projectHours.insert(project, 0);
        }
        *sum += value;
        const QDateTime &start = entry->startedAt();
        evidence.byStart.push_back(
            {start.isValid() ? start.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), position++,
                project, value});
    }
    std::stable_sort(evidence.byStart.begin(), evidence.byStart.end(),
        [](const Evidence::Dated &a, const Evidence::Dated &b) { return a.startMs < b.startMs; });
    evidence.taskProgress = computeTaskProgress(inputs);
    return evidence;
}

std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs)
{
    return computeProjectDrifts(inputs, gatherEvidence(inputs));
}

std::vector<ReportInsightProjectDrift> computeProjectDrifts(const Inputs &inputs, const Evidence &evidence)
{
    if (!inputs.scope.workspaceId)
        return {};
    const QDateTime weekStart = inputs.week.start;
    const QDateTime effectiveEnd = std::min(inputs.week.end, inputs.now);
    if (effectiveEnd <= weekStart)
        return {};
    // As long as the part of the week that has passed, ending where the week begins.
    const QDateTime priorStart = weekStart.addMSecs(-weekStart.msecsTo(effectiveEnd));
    const qint64 weekStartMs = weekStart.toMSecsSinceEpoch();
    const qint64 endMs = effectiveEnd.toMSecsSinceEpoch();
    const qint64 priorStartMs = priorStart.toMSecsSinceEpoch();
    const auto byStart = [](const Evidence::Dated &dated, qint64 at) { return dated.startMs < at; };
    const auto first
        = std::lower_bound(evidence.byStart.cbegin(), evidence.byStart.cend(), priorStartMs, byStart);
    const auto last
        = std::lower_bound(first, evidence.byStart.cend(), std::max(priorStartMs, endMs), byStart);
    // The stretch's entries added in the store's order, as one pass over the store would.
    std::vector<Evidence::Dated> stretch(first, last);
    std::sort(stretch.begin(), stretch.end(),
        [](const Evidence::Dated &a, const Evidence::Dated &b) { return a.position < b.position; });
    QHash<const Project *, DriftHours> hours;
    for (const Evidence::Dated &dated : stretch) {
        DriftHours &sum = hours[dated.project];
        if (weekStartMs <= dated.startMs && dated.startMs < endMs)
            sum.week += dated.hours;
        else if (priorStartMs <= dated.startMs && dated.startMs < weekStartMs)
            sum.prior += dated.hours;
    }
    std::vector<const Project *> order = evidence.projects;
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
        drift.actualHours = evidence.projectHours.value(project);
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
