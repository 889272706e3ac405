#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"

#include <QDate>
#include <QLocale>
#include <QTimeZone>

#include <optional>

class ProjectEstimate;

/// The pace card of the estimate's next milestone.
struct ProjectMilestonePace {
    QString title;
    QString dateText;
    /// "<logged>h logged / <due>h due by milestone".
    QString loggedText;
    /// "Due today — …h remaining." or "<n>d left · …h/day needed".
    QString paceText;
    bool overBudget = false;
    double dueHours = 0;
    double remainingHours = 0;
};

/// The estimate's milestones as the project page reads them: the next one on or after today (a
/// local day), the hours due by it and its pace.
namespace ProjectMilestones {

std::optional<ProjectEstimateMilestone> nextMilestone(
    const ProjectEstimate *estimate, const QDate &today, const QTimeZone &zone);
/// The preceding lines' hours when above 0, else the project's estimated hours.
double hoursDueByMilestone(
    const ProjectEstimateMilestone &milestone, const ProjectEstimate *estimate, double projectEstimatedHours);
ProjectMilestonePace pace(const ProjectEstimateMilestone &milestone, double dueHours, double loggedHours,
    const QDate &today, const QTimeZone &zone, const QLocale &locale);
/// The target as a local day.
QDate targetDay(const ProjectEstimateMilestone &milestone, const QTimeZone &zone);
QString dateText(const QDate &day, const QLocale &locale);

} // namespace ProjectMilestones
