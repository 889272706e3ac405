#pragma once

#include "search/SearchRanking.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class ModelContext;
class TaskItem;
class TimeEntry;

/// Which of the user's tasks the task list shows and in which order: by recency of use, or by
/// search rank with recency breaking ties.
namespace TaskListOrdering {

/// The task each counted entry was read under, by the entry's id. Years of entries name far fewer
/// tasks: an entry holds its task's place in a list of the tasks met, 4 bytes beside its id rather
/// than the task's 16. A pass's entries are kept sorted by id in one array (20 bytes an entry, where
/// a hash took about 30); those counted after it, few, are held apart.
class CountedTasks {
public:
    /// The task the entry was counted under, no longer held; nothing for an entry not counted.
    std::optional<QUuid> take(const QUuid &entryId);
    /// The task's place, given once for each task met.
    quint32 placeOf(const QUuid &taskId);
    void insert(const QUuid &entryId, quint32 taskPlace);
    /// Every entry of `other`, each under its task there.
    void insert(const CountedTasks &other);
    /// Sorts what the pass counted so far: a pass read in parts sorts each part as it is read.
    void sortPass();
    /// The pass is over: an entry counted from now on is held apart.
    void finishPass();
    qsizetype size() const;

private:
    static constexpr quint32 notCounted = 0xffffffffu;
    struct Counted {
        QUuid entryId;
        quint32 taskPlace;
    };
    Counted *findInPass(const QUuid &entryId);

    std::vector<Counted> m_pass;
    size_t m_sorted = 0;
    bool m_passFinished = false;
    qsizetype m_takenFromPass = 0;
    QHash<QUuid, quint32> m_later;
    QList<QUuid> m_tasks;
    QHash<QUuid, quint32> m_placeOfTask;
};

/// Per task id of the user's entries in the workspace, read in one pass: the latest start, and the
/// stopped time as stoppedDurationsByTask sums it. No user: all empty.
struct EntryFigures {
    QHash<QUuid, QDateTime> recency;
    QHash<QUuid, double> stoppedDurations;
    /// The task each entry counted was read under: a change of the entry reads that task again.
    CountedTasks taskOfEntry;
};
EntryFigures entryFiguresByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

/// The figures after a save of these objects, as entryFiguresByTask over every entry would give them:
/// only the tasks the changed entries were and are under, and the changed tasks, are read again, each
/// from its own entries. The context must hold every entry (isWhole).
void updateEntryFigures(EntryFigures &figures, const QSet<QUuid> &changedIds, const ModelContext &context,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId);

/// entryFiguresByTask read a part of the entries at a time, for one scope.
class EntryFiguresReader {
public:
    EntryFiguresReader(std::optional<QUuid> workspaceId, std::optional<QUuid> userId);
    void read(std::span<TimeEntry *const> entries);
    /// What was read; the reader is done with.
    EntryFigures figures() &&;
    bool isFor(const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId) const
    {
        return workspaceId == m_workspaceId && userId == m_userId;
    }

private:
    struct Figures {
        const TaskItem *task;
        QDateTime latestStart;
        /// Whole nanoseconds: a sum that does not depend on the order the entries come in, so a task
        /// read again from its own entries gives the same figure as the pass over all of them.
        qint64 stoppedNs = 0;
        bool anyStopped = false;
        quint32 countedPlace = 0;
    };
    std::optional<QUuid> m_workspaceId;
    std::optional<QUuid> m_userId;
    // A stopped entry's duration does not read the clock.
    QDateTime m_now = QDateTime::currentDateTimeUtc();
    std::vector<Figures> m_byTask;
    // Keyed by the task itself while reading: one cheap lookup per entry instead of two by id.
    std::unordered_map<const TaskItem *, size_t> m_slotOf;
    CountedTasks m_taskOfEntry;
};

/// The task's latest start in `recency`, else its lastUsedAt when later than its creation, else the
/// distant past, so a task never used sinks below all others.
QDateTime recencyDate(const TaskItem &task, const QHash<QUuid, QDateTime> &recency);

/// Whether `a` goes before `b`: the later recency first, equal ones by name, case-insensitively.
bool isOrderedByRecency(const TaskItem &a, const TaskItem &b, const QHash<QUuid, QDateTime> &recency);

/// The search rank of a task: its name, project, client and note against the query.
int searchScore(const TaskItem &task, const QString &query);

struct Selection {
    std::optional<QUuid> workspaceId;
    std::optional<QUuid> userId;
    /// The running entry's task, which has its own card above the list.
    std::optional<QUuid> runningTaskId;
    /// Already trimmed; empty for no search.
    QString query;
};

/// Each task's search keys, made at its first search and kept until cleared: its owner clears it
/// when a task's, project's or client's texts may have changed.
class SearchKeyCache {
public:
    const TaskSearchKeys &of(const TaskItem &task);
    void clear() { m_keys.clear(); }

private:
    QHash<const TaskItem *, TaskSearchKeys> m_keys;
};

/// The user's unarchived tasks of the workspace less the running one; with a query only those
/// that score above 0, highest first. `tasks` come in any order: the result is the same for every
/// order but that of tasks alike in score, recency and name. With `keys`, each task's search keys
/// come from there.
std::vector<TaskItem *> displayedTasks(const std::vector<TaskItem *> &tasks, const Selection &selection,
    const QHash<QUuid, QDateTime> &recency, SearchKeyCache *keys = nullptr);

} // namespace TaskListOrdering
