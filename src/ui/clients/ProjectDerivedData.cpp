#include "ui/clients/ProjectDerivedData.h"

#include "estimates/EstimateBudgets.h"
#include "models/ActivitySession.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QSet>

ProjectDerivedData ProjectDerivedData::build(const Project &project,
    const std::vector<const ActivitySession *> &sessions, const ProjectEstimate *estimate,
    const QDateTime &now)
{
    ProjectDerivedData data;
    for (TaskItem *task : project.tasks()) {
        for (TimeEntry *entry : task->timeEntries())
            data.entries.push_back(entry);
    }
    QSet<QUuid> entryIds;
    entryIds.reserve(qsizetype(data.entries.size()));
    for (const TimeEntry *entry : data.entries)
        entryIds.insert(entry->id());
    for (const ActivitySession *session : sessions) {
        const TimeEntry *entry = session->timeEntry();
        if (entry && entryIds.contains(entry->id()))
            data.sessionsByEntryId[entry->id()].push_back(session);
    }

    const std::vector<ProjectEstimateCategoryBudget> budgets = estimate
        ? EstimateBudgets::categoryBudgets(*estimate)
        : std::vector<ProjectEstimateCategoryBudget> {};
    for (const ProjectEstimateCategoryBudget &budget : budgets) {
        const double estimated = budget.hours.value_or(0);
        if (estimated <= 0 && !budget.amount)
            continue;
        data.stageRows.push_back({budget, estimated,
            ProjectAttribution::stageActualHours(budget, data.entries, data.sessionsByEntryId, now), 0});
    }

    for (TaskItem *task : project.tasks()) {
        // Any stage name, even one no budget carries, counts as mapped.
        if (!task->stageName().value_or(QString()).isEmpty() || task->timeEntries().size() == 0)
            continue;
        bool resolved = false;
        for (const TimeEntry *entry : task->timeEntries()) {
            if (ProjectAttribution::resolveEntry(*entry, budgets, data.sessionsByEntryId, now)) {
                resolved = true;
                break;
            }
        }
        if (!resolved)
            data.unmappedTrackedTasks.push_back(task);
    }
    return data;
}
