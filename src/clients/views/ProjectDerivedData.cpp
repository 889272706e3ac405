#include "clients/views/ProjectDerivedData.h"

#include "estimates/EstimateBudgets.h"
#include "models/ActivitySession.h"
#include "models/Project.h"
#include "models/ProjectEstimate.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <QSet>

#include <algorithm>

ProjectDerivedData ProjectDerivedData::build(const Project &project,
    const std::vector<const ActivitySession *> &sessions, const ProjectEstimate *estimate,
    const QDateTime &now)
{
    ProjectDerivedData data;
    for (TaskItem *task : project.tasks()) {
        for (TimeEntry *entry : task->timeEntries())
            data.entries.push_back(entry);
    }
    // Looked up by object, not by id: hashing a pointer is cheaper than hashing a UUID.
    QSet<const TimeEntry *> projectEntries;
    projectEntries.reserve(qsizetype(data.entries.size()));
    for (const TimeEntry *entry : data.entries)
        projectEntries.insert(entry);
    for (const ActivitySession *session : sessions) {
        const TimeEntry *entry = session->timeEntry();
        if (entry && projectEntries.contains(entry))
            data.sessionsByEntryId[entry->id()].push_back(session);
    }

    const std::vector<ProjectEstimateCategoryBudget> budgets = estimate
        ? EstimateBudgets::categoryBudgets(*estimate)
        : std::vector<ProjectEstimateCategoryBudget> {};
    // Each entry's evidence is read once; every budget then asks the copies.
    const ProjectAttribution::Facts facts
        = ProjectAttribution::facts(data.entries, data.sessionsByEntryId, now);
    const std::vector<ProjectAttribution::BudgetFacts> budgetFacts(budgets.begin(), budgets.end());
    const std::vector<double> actual = ProjectAttribution::stageActualHours(budgetFacts, facts);
    for (size_t index = 0; index < budgets.size(); ++index) {
        const ProjectEstimateCategoryBudget &budget = budgets[index];
        const double estimated = budget.hours.value_or(0);
        if (estimated <= 0 && !budget.amount)
            continue;
        data.stageRows.push_back({budget, estimated, actual[index], 0});
    }

    // Entries are walked task by task, in the order `entries` was built.
    size_t next = 0;
    for (TaskItem *task : project.tasks()) {
        const size_t first = next;
        next += size_t(task->timeEntries().size());
        // Any stage name, even one no budget carries, counts as mapped.
        if (!task->stageName().value_or(QString()).isEmpty() || first == next)
            continue;
        const bool resolved = std::any_of(facts.entries.begin() + qsizetype(first),
            facts.entries.begin() + qsizetype(next), [&](const ProjectAttribution::EntryFacts &entry) {
                return ProjectAttribution::resolveEntry(entry, facts, budgetFacts).has_value();
            });
        if (!resolved)
            data.unmappedTrackedTasks.push_back(task);
    }
    return data;
}
