#include "ui/clients/ProjectAttribution.h"

#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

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

} // namespace

namespace ProjectAttribution {

SessionFacts sessionFacts(const ActivitySession &session, const QDateTime &now)
{
    SessionFacts facts;
    facts.startMs = session.startedAt().toMSecsSinceEpoch();
    facts.endMs = session.endedAt().value_or(now).toMSecsSinceEpoch();
    if (const ActivityCategory *category = session.category()) {
        facts.categoryId = category->id();
        facts.categoryName = category->name();
    }
    facts.workType = session.workType();
    return facts;
}

EntryFacts entryFacts(const TimeEntry &entry, const ProjectSessionsByEntry &sessions, const QDateTime &now)
{
    EntryFacts facts;
    facts.durationSeconds = entry.effectiveDuration(now);
    facts.startMs = entry.startedAt().toMSecsSinceEpoch();
    facts.endMs = entry.effectiveEndedAt(now).value_or(now).toMSecsSinceEpoch();
    facts.snapshot = entry.categorySnapshot();
    if (const TaskItem *task = entry.task())
        facts.stageName = task->stageName();
    if (const auto found = sessions.constFind(entry.id()); found != sessions.cend()) {
        facts.sessions.reserve(found->size());
        for (const ActivitySession *session : *found)
            facts.sessions.push_back(sessionFacts(*session, now));
    }
    return facts;
}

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

bool sessionMatchesBudget(const SessionFacts &session, const ProjectEstimateCategoryBudget &budget)
{
    if (budget.categoryId && session.categoryId == budget.categoryId)
        return true;
    if (const std::optional<ActivityWorkType> type = budgetWorkType(budget);
        type && session.workType == *type)
        return true;
    if (session.categoryName)
        return sameTextIgnoringCase(budget.categoryName, *session.categoryName);
    return sameTextIgnoringCase(budget.categoryName, title(session.workType));
}

bool sessionMatchesBudget(const ActivitySession &session, const ProjectEstimateCategoryBudget &budget)
{
    return sessionMatchesBudget(sessionFacts(session, session.startedAt()), budget);
}

double overlapSeconds(const EntryFacts &entry, const SessionFacts &session)
{
    const qint64 start = std::max(entry.startMs, session.startMs);
    const qint64 end = std::min(entry.endMs, session.endMs);
    return std::max(0.0, double(end - start) / 1000.0);
}

double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now)
{
    return overlapSeconds(entryFacts(entry, {}, now), sessionFacts(session, now));
}

double stageActualHours(const ProjectEstimateCategoryBudget &budget, const std::vector<EntryFacts> &entries)
{
    double seconds = 0;
    for (const EntryFacts &entry : entries) {
        if (entry.snapshot) {
            if (snapshotMatchesBudget(*entry.snapshot, budget))
                seconds += entry.durationSeconds;
            continue;
        }
        bool anySession = false;
        for (const SessionFacts &session : entry.sessions) {
            if (!sessionMatchesBudget(session, budget))
                continue;
            anySession = true;
            seconds += overlapSeconds(entry, session);
        }
        if (!anySession && entry.stageName && sameTextIgnoringCase(*entry.stageName, budget.categoryName))
            seconds += entry.durationSeconds;
    }
    return seconds / 3600.0;
}

std::optional<size_t> resolveEntry(
    const EntryFacts &entry, const std::vector<ProjectEstimateCategoryBudget> &budgets)
{
    const auto firstMatching = [&budgets](auto &&matches) -> std::optional<size_t> {
        for (size_t index = 0; index < budgets.size(); ++index) {
            if (matches(budgets[index]))
                return index;
        }
        return std::nullopt;
    };
    if (entry.snapshot)
        return firstMatching(
            [&](const auto &budget) { return snapshotMatchesBudget(*entry.snapshot, budget); });
    if (!entry.sessions.empty()) {
        // The newer session wins a tie: the list is newest first and only a longer overlap replaces.
        const SessionFacts *dominant = &entry.sessions.front();
        double longest = overlapSeconds(entry, *dominant);
        for (const SessionFacts &session : entry.sessions) {
            const double overlap = overlapSeconds(entry, session);
            if (overlap > longest) {
                longest = overlap;
                dominant = &session;
            }
        }
        return firstMatching([&](const auto &budget) { return sessionMatchesBudget(*dominant, budget); });
    }
    if (entry.stageName)
        return firstMatching(
            [&](const auto &budget) { return sameTextIgnoringCase(*entry.stageName, budget.categoryName); });
    return std::nullopt;
}

} // namespace ProjectAttribution
