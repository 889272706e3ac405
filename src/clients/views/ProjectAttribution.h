#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "models/ActivityWorkType.h"
#include "models/TimeEntryCategorySnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

#include <optional>
#include <vector>

class ActivityCategory;
class ActivitySession;
class TimeEntry;

/// A task's stage name as the store holds it; null for an entry without a task.
using EntryStageName = const std::optional<QString> *;

/// A project's captured sessions by time entry id, newest first in each list.
using ProjectSessionsByEntry = QHash<QUuid, std::vector<const ActivitySession *>>;

/// How tracked time counts towards the work-category budgets of a project's estimate: by the
/// entry's category snapshot, else by its activity sessions, else by its task's stage name.
namespace ProjectAttribution {

/// What a session shows of its work, read once: the attribution asks it once per budget. Refers
/// to the store's objects, which outlive one refresh.
struct SessionFacts {
    qint64 startMs = 0;
    qint64 endMs = 0; ///< now while open
    const ActivityCategory *category = nullptr;
    ActivityWorkType workType = ActivityWorkType::Other;
};

/// What an entry shows of its work, read once; its sessions are a run of the shared list. Small,
/// so a refresh touches little fresh memory.
struct EntryFacts {
    const TimeEntry *entry = nullptr;
    double durationSeconds = 0;
    qint64 startMs = 0;
    qint64 endMs = 0; ///< the effective end, now while running
    bool hasSnapshot = false; ///< a category name and colour are stamped
    EntryStageName stageName = nullptr;
    quint32 firstSession = 0;
    quint32 sessionCount = 0; ///< newest first
};

/// Every entry's facts and, in one list, their sessions'.
struct Facts {
    std::vector<EntryFacts> entries;
    std::vector<SessionFacts> sessions;
};

/// A budget with its work type read once.
struct BudgetFacts {
    const ProjectEstimateCategoryBudget *budget = nullptr;
    std::optional<ActivityWorkType> workType;

    explicit BudgetFacts(const ProjectEstimateCategoryBudget &budget);
};

SessionFacts sessionFacts(const ActivitySession &session, const QDateTime &now);
Facts facts(
    const std::vector<TimeEntry *> &entries, const ProjectSessionsByEntry &sessions, const QDateTime &now);

/// The entry's stamped category against the budget, as snapshotMatchesBudget.
bool entryMatchesBudget(const TimeEntry &entry, const BudgetFacts &budget);
/// Same category id, else the same work type by system key, else the name ignoring case.
bool snapshotMatchesBudget(
    const TimeEntryCategorySnapshot &snapshot, const ProjectEstimateCategoryBudget &budget);
/// Same category id, else the budget's work type is the session's, else the category's name (or
/// the work type's title without a category) equals the budget's name ignoring case.
bool sessionMatchesBudget(const ActivitySession &session, const ProjectEstimateCategoryBudget &budget);
bool sessionMatchesBudget(const SessionFacts &session, const BudgetFacts &budget);
/// Seconds both run: an entry ends at its effective end, an open one (and an open session) now.
double overlapSeconds(const TimeEntry &entry, const ActivitySession &session, const QDateTime &now);
double overlapSeconds(const EntryFacts &entry, const SessionFacts &session);
/// Which budgets each entry's own evidence (its stamped category, else its stage name) and each
/// session match, worked out once per distinct evidence: a project's thousands of entries and
/// sessions show a handful of categories and stages.
class BudgetMatches {
public:
    BudgetMatches(const Facts &facts, const std::vector<BudgetFacts> &budgets);
    /// A stamped entry by its snapshot, any other by its task's stage name.
    bool entry(size_t entryIndex, size_t budgetIndex) const
    {
        return m_rows[m_entryRows[entryIndex] * m_budgetCount + budgetIndex];
    }
    bool session(size_t sessionIndex, size_t budgetIndex) const
    {
        return m_rows[m_sessionRows[sessionIndex] * m_budgetCount + budgetIndex];
    }

private:
    size_t m_budgetCount = 0;
    std::vector<size_t> m_entryRows;
    std::vector<size_t> m_sessionRows;
    /// One row of flags per distinct evidence, a flag per budget.
    std::vector<char> m_rows;
};

/// Hours of the entries attributed to each budget, in the budgets' order; one entry may count
/// towards several budgets.
std::vector<double> stageActualHours(const std::vector<BudgetFacts> &budgets, const Facts &facts);
/// The index of the first budget the entry resolves to, none when its evidence matches none.
std::optional<size_t> resolveEntry(
    const EntryFacts &entry, const Facts &facts, const std::vector<BudgetFacts> &budgets);

} // namespace ProjectAttribution
