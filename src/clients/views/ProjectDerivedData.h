#pragma once

#include "clients/views/ProjectAttribution.h"
#include "estimates/ProjectEstimateCategoryBudget.h"

#include <QDateTime>

#include <vector>

class ActivitySession;
class Project;
class ProjectEstimate;
class TaskItem;
class TimeEntry;

/// One stage (work-category budget) of the estimate with the hours tracked against it.
struct ProjectStageRow {
    ProjectEstimateCategoryBudget budget;
    double estimated = 0;
    double actual = 0;
    int unmappedCount = 0;
};

/// A project's tracked time, computed once per refresh: its entries, their sessions, the estimate's
/// stage rows and the tracked tasks no stage explains. Refers to store objects, owns none.
struct ProjectDerivedData {
    /// Every entry of every task, task by task in the project's order; running entries included.
    std::vector<TimeEntry *> entries;
    ProjectSessionsByEntry sessionsByEntryId;
    std::vector<ProjectStageRow> stageRows;
    std::vector<TaskItem *> unmappedTrackedTasks;

    /// `sessions` newest first (those kept by the retention cut-off); `estimate` the latest one.
    static ProjectDerivedData build(const Project &project,
        const std::vector<const ActivitySession *> &sessions, const ProjectEstimate *estimate,
        const QDateTime &now);
};
