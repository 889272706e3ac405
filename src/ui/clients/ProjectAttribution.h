#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <optional>
#include <vector>

class ActivitySession;
class TimeEntry;
struct TimeEntryCategorySnapshot;

/// A project's captured sessions by time entry id, newest first in each list.
using ProjectSessionsByEntry = QHash<QUuid, std::vector<const ActivitySession *>>;

/// How tracked time counts towards the work-category budgets of a project's estimate: by the
/// entry's category snapshot, else by its activity sessions, else by its task's stage name.
namespace ProjectAttribution {

/// Same category id, else the same work type by system key, else the name ignoring case.
bool snapshotMatchesBudget(
    const TimeEntryCategorySnapshot &snapshot, const ProjectEstimateCategoryBudget &budget);
/// Same category id, else the budget's work type is the session's, else the category's name (or
/// the work type's title without a category) equals the budget's name ignoring case.
bool sessionMatchesBudget(const ActivitySession &session, const ProjectEstimateCategoryBudget &budget);
/// Seconds both run: an entry ends at its effective end, an open one (and an open session) now.
double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now);
/// Hours of the entries attributed to the budget; one entry may count towards several budgets.
double stageActualHours(const ProjectEstimateCategoryBudget &budget, const std::vector<TimeEntry *> &entries,
    const ProjectSessionsByEntry &sessions, const QDateTime &now);
/// The index of the first budget the entry resolves to, none when its evidence matches none.
std::optional<size_t> resolveEntry(const TimeEntry &entry,
    const std::vector<ProjectEstimateCategoryBudget> &budgets, const ProjectSessionsByEntry &sessions,
    const QDateTime &now);

} // namespace ProjectAttribution
