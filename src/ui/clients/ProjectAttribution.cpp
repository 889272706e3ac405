#include "ui/clients/ProjectAttribution.h"

#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/ActivityWorkType.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "models/TimeEntryCategorySnapshot.h"

#include <algorithm>

namespace {

bool sameTextIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::optional<ActivityWorkType> budgetWorkType(const ProjectEstimateCategoryBudget &budget)
{
    return budget.systemKeyRaw ? activityWorkTypeFromRaw(*budget.systemKeyRaw) : std::nullopt;
}

const std::vector<const ActivitySession *> &sessionsOf(
    const ProjectSessionsByEntry &sessions, const QUuid &id)
{
    static const std::vector<const ActivitySession *> none;
    const auto found = sessions.constFind(id);
    return found == sessions.cend() ? none : *found;
}

std::optional<QString> stageOf(const TimeEntry &entry)
{
    const TaskItem *task = entry.task();
    return task ? task->stageName() : std::nullopt;
}

} // namespace

namespace ProjectAttribution {

bool snapshotMatchesBudget(
    const TimeEntryCategorySnapshot &snapshot, const ProjectEstimateCategoryBudget &budget)
{
    if (budget.categoryId && snapshot.categoryId == budget.categoryId)
        return true;
    if (const std::optional<ActivityWorkType> type = budgetWorkType(budget)) {
        if (snapshot.systemKeyRaw && activityWorkTypeFromRaw(*snapshot.systemKeyRaw) == type)
            return true;
    }
    return sameTextIgnoringCase(budget.categoryName, snapshot.categoryName);
}

bool sessionMatchesBudget(const ActivitySession &session, const ProjectEstimateCategoryBudget &budget)
{
    const ActivityCategory *category = session.category();
    if (budget.categoryId && category && category->id() == *budget.categoryId)
        return true;
    if (const std::optional<ActivityWorkType> type = budgetWorkType(budget);
        type && session.workType() == *type)
        return true;
    if (category)
        return sameTextIgnoringCase(budget.categoryName, category->name());
    return sameTextIgnoringCase(budget.categoryName, title(session.workType()));
}

double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now)
{
    const QDateTime start = std::max(entry.startedAt(), session.startedAt());
    const QDateTime end
        = std::min(entry.effectiveEndedAt(now).value_or(now), session.endedAt().value_or(now));
    return std::max(0.0, double(start.msecsTo(end)) / 1000.0);
}

double stageActualHours(const ProjectEstimateCategoryBudget &budget, const std::vector<TimeEntry *> &entries,
    const ProjectSessionsByEntry &sessions, const QDateTime &now)
{
    double seconds = 0;
    for (const TimeEntry *entry : entries) {
        if (const std::optional<TimeEntryCategorySnapshot> snapshot = entry->categorySnapshot()) {
            if (snapshotMatchesBudget(*snapshot, budget))
                seconds += entry->effectiveDuration(now);
            continue;
        }
        bool anySession = false;
        for (const ActivitySession *session : sessionsOf(sessions, entry->id())) {
            if (!sessionMatchesBudget(*session, budget))
                continue;
            anySession = true;
            seconds += overlapSeconds(*entry, *session, now);
        }
        if (anySession)
            continue;
        const std::optional<QString> stage = stageOf(*entry);
        if (stage && sameTextIgnoringCase(*stage, budget.categoryName))
            seconds += entry->effectiveDuration(now);
    }
    return seconds / 3600.0;
}

std::optional<size_t> resolveEntry(const TimeEntry &entry,
    const std::vector<ProjectEstimateCategoryBudget> &budgets, const ProjectSessionsByEntry &sessions,
    const QDateTime &now)
{
    const auto firstMatching = [&budgets](auto &&matches) -> std::optional<size_t> {
        for (size_t index = 0; index < budgets.size(); ++index) {
            if (matches(budgets[index]))
                return index;
        }
        return std::nullopt;
    };
    if (const std::optional<TimeEntryCategorySnapshot> snapshot = entry.categorySnapshot())
        return firstMatching([&](const auto &budget) { return snapshotMatchesBudget(*snapshot, budget); });
    const std::vector<const ActivitySession *> &linked = sessionsOf(sessions, entry.id());
    if (!linked.empty()) {
        // The newer session wins a tie: the list is newest first and only a longer overlap replaces.
        const ActivitySession *dominant = linked.front();
        double longest = overlapSeconds(entry, *dominant, now);
        for (const ActivitySession *session : linked) {
            const double overlap = overlapSeconds(entry, *session, now);
            if (overlap > longest) {
                longest = overlap;
                dominant = session;
            }
        }
        return firstMatching([&](const auto &budget) { return sessionMatchesBudget(*dominant, budget); });
    }
    if (const std::optional<QString> stage = stageOf(entry))
        return firstMatching(
            [&](const auto &budget) { return sameTextIgnoringCase(*stage, budget.categoryName); });
    return std::nullopt;
}

} // namespace ProjectAttribution
