#include "clients/views/ProjectAttribution.h"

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

bool stageNamesBudget(const EntryStageName &stage, const ProjectEstimateCategoryBudget &budget)
{
    return stage && *stage && sameTextIgnoringCase(**stage, budget.categoryName);
}

} // namespace

namespace ProjectAttribution {

BudgetFacts::BudgetFacts(const ProjectEstimateCategoryBudget &budget)
    : budget(&budget)
    , workType(budgetWorkType(budget))
{
}

SessionFacts sessionFacts(const ActivitySession &session, const QDateTime &now)
{
    SessionFacts facts;
    facts.startMs = session.startedAt().toMSecsSinceEpoch();
    facts.endMs = session.endedAt().value_or(now).toMSecsSinceEpoch();
    facts.category = session.category();
    facts.workType = session.workType();
    return facts;
}

Facts facts(
    const std::vector<TimeEntry *> &entries, const ProjectSessionsByEntry &sessions, const QDateTime &now)
{
    Facts facts;
    facts.entries.reserve(entries.size());
    for (const TimeEntry *entry : entries) {
        EntryFacts &read = facts.entries.emplace_back();
        read.entry = entry;
        read.durationSeconds = entry->effectiveDuration(now);
        read.startMs = entry->startedAt().toMSecsSinceEpoch();
        read.endMs = entry->effectiveEndedAt(now).value_or(now).toMSecsSinceEpoch();
        read.hasSnapshot = entry->categoryName() && entry->categoryColorHex();
        if (const TaskItem *task = entry->task())
            read.stageName = &task->stageName();
        read.firstSession = quint32(facts.sessions.size());
        if (const auto found = sessions.constFind(entry->id()); found != sessions.cend()) {
            for (const ActivitySession *session : *found)
                facts.sessions.push_back(sessionFacts(*session, now));
        }
        read.sessionCount = quint32(facts.sessions.size() - read.firstSession);
    }
    return facts;
}

bool entryMatchesBudget(const TimeEntry &entry, const BudgetFacts &budget)
{
    const ProjectEstimateCategoryBudget &values = *budget.budget;
    if (values.categoryId && entry.categoryId() == values.categoryId)
        return true;
    if (budget.workType && entry.categorySystemKeyRaw()
        && activityWorkTypeFromRaw(*entry.categorySystemKeyRaw()) == budget.workType)
        return true;
    return sameTextIgnoringCase(values.categoryName, entry.categoryName().value_or(QString()));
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

bool sessionMatchesBudget(const SessionFacts &session, const BudgetFacts &budget)
{
    const ProjectEstimateCategoryBudget &values = *budget.budget;
    if (values.categoryId && session.category && session.category->id() == *values.categoryId)
        return true;
    if (budget.workType && session.workType == *budget.workType)
        return true;
    if (session.category)
        return sameTextIgnoringCase(values.categoryName, session.category->name());
    return sameTextIgnoringCase(values.categoryName, title(session.workType));
}

bool sessionMatchesBudget(const ActivitySession &session, const ProjectEstimateCategoryBudget &budget)
{
    return sessionMatchesBudget(sessionFacts(session, session.startedAt()), BudgetFacts(budget));
}

double overlapSeconds(const EntryFacts &entry, const SessionFacts &session)
{
    const qint64 start = std::max(entry.startMs, session.startMs);
    const qint64 end = std::min(entry.endMs, session.endMs);
    return std::max(0.0, double(end - start) / 1000.0);
}

double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now)
{
    TimeEntry *one = const_cast<TimeEntry *>(&entry);
    return overlapSeconds(facts({one}, {}, now).entries.front(), sessionFacts(session, now));
}

double stageActualHours(const ProjectEstimateCategoryBudget &budget, const Facts &facts)
{
    const BudgetFacts read(budget);
    double seconds = 0;
    for (const EntryFacts &entry : facts.entries) {
        if (entry.hasSnapshot) {
            if (entryMatchesBudget(*entry.entry, read))
                seconds += entry.durationSeconds;
            continue;
        }
        bool anySession = false;
        for (quint32 index = entry.firstSession; index < entry.firstSession + entry.sessionCount; ++index) {
            const SessionFacts &session = facts.sessions[index];
            if (!sessionMatchesBudget(session, read))
                continue;
            anySession = true;
            seconds += overlapSeconds(entry, session);
        }
        if (!anySession && stageNamesBudget(entry.stageName, budget))
            seconds += entry.durationSeconds;
    }
    return seconds / 3600.0;
}

std::optional<size_t> resolveEntry(
    const EntryFacts &entry, const Facts &facts, const std::vector<BudgetFacts> &budgets)
{
    const auto firstMatching = [&budgets](auto &&matches) -> std::optional<size_t> {
        for (size_t index = 0; index < budgets.size(); ++index) {
            if (matches(budgets[index]))
                return index;
        }
        return std::nullopt;
    };
    if (entry.hasSnapshot)
        return firstMatching(
            [&](const BudgetFacts &budget) { return entryMatchesBudget(*entry.entry, budget); });
    if (entry.sessionCount > 0) {
        // The newer session wins a tie: the list is newest first and only a longer overlap replaces.
        const SessionFacts *dominant = &facts.sessions[entry.firstSession];
        double longest = overlapSeconds(entry, *dominant);
        for (quint32 index = entry.firstSession; index < entry.firstSession + entry.sessionCount; ++index) {
            const double overlap = overlapSeconds(entry, facts.sessions[index]);
            if (overlap > longest) {
                longest = overlap;
                dominant = &facts.sessions[index];
            }
        }
        return firstMatching(
            [&](const BudgetFacts &budget) { return sessionMatchesBudget(*dominant, budget); });
    }
    if (entry.stageName && *entry.stageName)
        return firstMatching(
            [&](const BudgetFacts &budget) { return stageNamesBudget(entry.stageName, *budget.budget); });
    return std::nullopt;
}

} // namespace ProjectAttribution
