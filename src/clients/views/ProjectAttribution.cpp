#include "clients/views/ProjectAttribution.h"

#include "models/ActivityCategory.h"
#include "models/ActivitySession.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"

#include <algorithm>
#include <map>
#include <tuple>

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

BudgetMatches::BudgetMatches(const Facts &facts, const std::vector<BudgetFacts> &budgets)
    : m_budgetCount(budgets.size())
{
    // Each key holds everything its match reads: two categories of one name stay apart by id.
    using SnapshotKey = std::tuple<std::optional<QUuid>, std::optional<QString>, QString>;
    using SessionKey = std::pair<const ActivityCategory *, ActivityWorkType>;
    std::map<SnapshotKey, size_t> snapshots;
    std::map<EntryStageName, size_t> stages;
    std::map<SessionKey, size_t> sessions;
    const auto rowFor = [this](auto &rows, const auto &key, auto &&matches) {
        const auto [found, added] = rows.try_emplace(key, m_rows.size() / std::max<size_t>(m_budgetCount, 1));
        if (added) {
            for (size_t index = 0; index < m_budgetCount; ++index)
                m_rows.push_back(matches(index) ? 1 : 0);
        }
        return found->second;
    };
    m_entryRows.reserve(facts.entries.size());
    for (const EntryFacts &entry : facts.entries) {
        if (entry.hasSnapshot) {
            const TimeEntry &stamped = *entry.entry;
            const SnapshotKey key {stamped.categoryId(), stamped.categorySystemKeyRaw(),
                stamped.categoryName().value_or(QString())};
            m_entryRows.push_back(rowFor(
                snapshots, key, [&](size_t index) { return entryMatchesBudget(stamped, budgets[index]); }));
        } else {
            m_entryRows.push_back(rowFor(stages, entry.stageName,
                [&](size_t index) { return stageNamesBudget(entry.stageName, *budgets[index].budget); }));
        }
    }
    m_sessionRows.reserve(facts.sessions.size());
    for (const SessionFacts &session : facts.sessions) {
        m_sessionRows.push_back(rowFor(sessions, SessionKey(session.category, session.workType),
            [&](size_t index) { return sessionMatchesBudget(session, budgets[index]); }));
    }
}

std::vector<double> stageActualHours(const std::vector<BudgetFacts> &budgets, const Facts &facts)
{
    const BudgetMatches matches(facts, budgets);
    std::vector<double> seconds(budgets.size(), 0);
    for (size_t index = 0; index < facts.entries.size(); ++index) {
        const EntryFacts &entry = facts.entries[index];
        for (size_t budget = 0; budget < budgets.size(); ++budget) {
            if (entry.hasSnapshot) {
                if (matches.entry(index, budget))
                    seconds[budget] += entry.durationSeconds;
                continue;
            }
            bool anySession = false;
            for (quint32 session = entry.firstSession; session < entry.firstSession + entry.sessionCount;
                 ++session) {
                if (!matches.session(session, budget))
                    continue;
                anySession = true;
                seconds[budget] += overlapSeconds(entry, facts.sessions[session]);
            }
            if (!anySession && matches.entry(index, budget))
                seconds[budget] += entry.durationSeconds;
        }
    }
    for (double &value : seconds)
        value /= 3600.0;
    return seconds;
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
