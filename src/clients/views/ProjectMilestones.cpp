#include "clients/views/ProjectMilestones.h"

#include "estimates/EstimateBudgets.h"
#include "models/CNumberFormat.h"
#include "models/ProjectEstimate.h"
#include "platform/foundation/DateText.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ProjectMilestones {

QDate targetDay(const ProjectEstimateMilestone &milestone, const QTimeZone &zone)
{
    return milestone.targetDate.toTimeZone(zone).date();
}

QString dateText(const QDate &day, const QLocale &locale)
{
    return DateText::date(day, DateText::Style::Abbreviated, locale);
}

std::optional<ProjectEstimateMilestone> nextMilestone(
    const ProjectEstimate *estimate, const QDate &today, const QTimeZone &zone)
{
    if (!estimate)
        return std::nullopt;
    // Already ordered by target date, equal dates in the estimate's own order.
    for (const ProjectEstimateMilestone &milestone : EstimateBudgets::milestones(*estimate)) {
        if (targetDay(milestone, zone) >= today)
            return milestone;
    }
    return std::nullopt;
}

double hoursDueByMilestone(
    const ProjectEstimateMilestone &milestone, const ProjectEstimate *estimate, double projectEstimatedHours)
{
    if (!estimate)
        return 0;
    const QSet<QUuid> preceding(milestone.precedingLineItemIds.begin(), milestone.precedingLineItemIds.end());
    double due = 0;
    for (const ProjectEstimateCategoryBudget &budget : EstimateBudgets::categoryBudgets(*estimate)) {
        if (budget.lineItemId && budget.hours && preceding.contains(*budget.lineItemId))
            due += *budget.hours;
    }
    return due > 0 ? due : projectEstimatedHours;
}

ProjectMilestonePace pace(const ProjectEstimateMilestone &milestone, double dueHours, double loggedHours,
    const QDate &today, const QTimeZone &zone, const QLocale &locale)
{
    ProjectMilestonePace pace;
    const QDate target = targetDay(milestone, zone);
    pace.title = milestone.title;
    pace.dateText = dateText(target, locale);
    pace.dueHours = dueHours;
    pace.remainingHours = std::max(0.0, dueHours - loggedHours);
    pace.overBudget = dueHours > 0 && loggedHours > dueHours;
    pace.loggedText = CNumberFormat::hours(loggedHours) + u" logged / "_s + CNumberFormat::hours(dueHours)
        + u" due by milestone"_s;
    const qint64 daysLeft = today.daysTo(target);
    if (daysLeft <= 0)
        pace.paceText = u"Due today \u2014 "_s + CNumberFormat::hours(pace.remainingHours) + u" remaining."_s;
    else
        pace.paceText = QString::number(daysLeft) + u"d left \u00B7 "_s
            + CNumberFormat::hours(pace.remainingHours / double(daysLeft)) + u"/day needed"_s;
    return pace;
}

} // namespace ProjectMilestones
