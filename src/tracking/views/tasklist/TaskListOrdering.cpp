#include "tracking/views/tasklist/TaskListOrdering.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/ScopeIds.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "platform/store/ModelContext.h"
#include "search/SearchRanking.h"
#include "search/SearchText.h"
#include "timer/TimerEngine.h"

#include <QCollator>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TaskListOrdering {

namespace {

/// Made once: building a date in a time zone costs more than a whole comparison.
const QDateTime &neverUsed()
{
    static const QDateTime distantPast = TimerEngine::distantPast();
    return distantPast;
}

TaskSearchFields searchFields(const TaskItem &task)
{
    const Project *project = task.project();
    const Client *client = project ? project->client() : nullptr;
    return {task.name(), project ? QStringView(project->name()) : QStringView(),
        client ? QStringView(client->name()) : QStringView(),
        task.note() ? QStringView(*task.note()) : QStringView()};
}

qint64 stoppedNanoseconds(const TimeEntry &entry, const QDateTime &now)
{
    return std::llround(entry.effectiveDuration(now) * 1e9);
}

double secondsOf(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

bool namesInOrder(const TaskItem &a, const TaskItem &b)
{
    return QString::localeAwareCompare(a.name().toCaseFolded(), b.name().toCaseFolded()) < 0;
}

} // namespace

EntryFigures entryFiguresByTask(const std::vector<TimeEntry *> &entries,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    EntryFiguresReader reader(workspaceId, userId);
    reader.read(entries);
    return std::move(reader).figures();
}

namespace {

// Any order does: two 64-bit words are the cheapest to compare.
bool idBefore(const QUuid &a, const QUuid &b)
{
    static_assert(sizeof(QUuid) == 2 * sizeof(quint64));
    quint64 x[2];
    quint64 y[2];
    std::memcpy(x, &a, sizeof x);
    std::memcpy(y, &b, sizeof y);
    return x[0] != y[0] ? x[0] < y[0] : x[1] < y[1];
}

} // namespace

CountedTasks::Counted *CountedTasks::findInPass(const QUuid &entryId)
{
    const auto found = std::lower_bound(m_pass.begin(), m_pass.end(), entryId,
        [](const Counted &counted, const QUuid &id) { return idBefore(counted.entryId, id); });
    return found != m_pass.end() && found->entryId == entryId ? &*found : nullptr;
}

std::optional<QUuid> CountedTasks::take(const QUuid &entryId)
{
    finishPass();
    if (Counted *counted = findInPass(entryId); counted && counted->taskPlace != notCounted) {
        const QUuid task = m_tasks.at(counted->taskPlace);
        counted->taskPlace = notCounted;
        ++m_takenFromPass;
        return task;
    }
    const auto counted = m_later.constFind(entryId);
    if (counted == m_later.cend())
        return std::nullopt;
    const QUuid task = m_tasks.at(*counted);
    m_later.erase(counted);
    return task;
}

quint32 CountedTasks::placeOf(const QUuid &taskId)
{
    if (const auto known = m_placeOfTask.constFind(taskId); known != m_placeOfTask.cend())
        return *known;
    const auto place = quint32(m_tasks.size());
    m_placeOfTask.insert(taskId, place);
    m_tasks.append(taskId);
    return place;
}

void CountedTasks::insert(const QUuid &entryId, quint32 taskPlace)
{
    // A pass reads each entry once.
    if (!m_passFinished) {
        m_pass.push_back({entryId, taskPlace});
        return;
    }
    if (Counted *counted = findInPass(entryId)) {
        if (counted->taskPlace == notCounted)
            --m_takenFromPass;
        counted->taskPlace = taskPlace;
        return;
    }
    m_later.insert(entryId, taskPlace);
}

void CountedTasks::insert(const CountedTasks &other)
{
    finishPass();
    for (const Counted &counted : other.m_pass) {
        if (counted.taskPlace != notCounted)
            insert(counted.entryId, placeOf(other.m_tasks.at(counted.taskPlace)));
    }
    for (auto it = other.m_later.cbegin(); it != other.m_later.cend(); ++it)
        insert(it.key(), placeOf(other.m_tasks.at(*it)));
}

void CountedTasks::sortPass()
{
    if (m_passFinished || m_sorted == m_pass.size())
        return;
    const auto before = [](const Counted &a, const Counted &b) { return idBefore(a.entryId, b.entryId); };
    const auto sorted = m_pass.begin() + qsizetype(m_sorted);
    std::sort(sorted, m_pass.end(), before);
    std::inplace_merge(m_pass.begin(), sorted, m_pass.end(), before);
    m_sorted = m_pass.size();
}

void CountedTasks::finishPass()
{
    if (m_passFinished)
        return;
    sortPass();
    m_passFinished = true;
    m_pass.shrink_to_fit();
}

qsizetype CountedTasks::size() const
{
    return qsizetype(m_pass.size()) - m_takenFromPass + m_later.size();
}

EntryFiguresReader::EntryFiguresReader(std::optional<QUuid> workspaceId, std::optional<QUuid> userId)
    : m_workspaceId(std::move(workspaceId))
    , m_userId(std::move(userId))
{
}

void EntryFiguresReader::read(std::span<TimeEntry *const> entries)
{
    if (!isScopeIdGiven(m_userId))
        return;
    for (const TimeEntry *entry : entries) {
        if (!entry->isInScope(m_workspaceId, m_userId))
            continue;
        const TaskItem *task = entry->task();
        if (!task)
            continue;
        const auto [slot, isNew] = m_slotOf.try_emplace(task, m_byTask.size());
        if (isNew)
            m_byTask.push_back({task, entry->startedAt(), 0, false, m_taskOfEntry.placeOf(task->id())});
        Figures &held = m_byTask[slot->second];
        if (!isNew && entry->startedAt() > held.latestStart)
            held.latestStart = entry->startedAt();
        if (entry->endedAt()) {
            held.stoppedNs += stoppedNanoseconds(*entry, m_now);
            held.anyStopped = true;
        }
        m_taskOfEntry.insert(entry->id(), held.countedPlace);
    }
    m_taskOfEntry.sortPass();
}

EntryFigures EntryFiguresReader::figures() &&
{
    EntryFigures figures;
    figures.recency.reserve(qsizetype(m_byTask.size()));
    for (const Figures &held : m_byTask) {
        figures.recency.insert(held.task->id(), held.latestStart);
        if (held.anyStopped)
            figures.stoppedDurations.insert(held.task->id(), secondsOf(held.stoppedNs));
    }
    m_taskOfEntry.finishPass();
    figures.taskOfEntry = std::move(m_taskOfEntry);
    return figures;
}

void updateEntryFigures(EntryFigures &figures, const QSet<QUuid> &changedIds, const ModelContext &context,
    const std::optional<QUuid> &workspaceId, const std::optional<QUuid> &userId)
{
    if (!isScopeIdGiven(userId))
        return;
    // An entry's old task is known only from the last read: it may have moved or be gone.
    QSet<QUuid> tasks;
    for (const QUuid &id : changedIds) {
        if (const std::optional<QUuid> counted = figures.taskOfEntry.take(id))
            tasks.insert(*counted);
        if (const TimeEntry *entry = context.find<TimeEntry>(id)) {
            if (entry->task())
                tasks.insert(entry->task()->id());
        } else if (figures.recency.contains(id) || context.find<TaskItem>(id)) {
            tasks.insert(id);
        }
    }
    // Each task is read again from its own entries by the same reader as the whole pass, so its
    // figures are exactly what that pass gives.
    std::vector<TimeEntry *> entries;
    for (const QUuid &taskId : std::as_const(tasks)) {
        figures.recency.remove(taskId);
        figures.stoppedDurations.remove(taskId);
        const TaskItem *task = context.find<TaskItem>(taskId);
        if (!task)
            continue;
        for (TimeEntry *entry : task->timeEntries()) {
            if (!entry->isDeleted())
                entries.push_back(entry);
        }
    }
    EntryFiguresReader reader(workspaceId, userId);
    reader.read(entries);
    const EntryFigures read = std::move(reader).figures();
    figures.recency.insert(read.recency);
    figures.stoppedDurations.insert(read.stoppedDurations);
    figures.taskOfEntry.insert(read.taskOfEntry);
}

QDateTime recencyDate(const TaskItem &task, const QHash<QUuid, QDateTime> &recency)
{
    if (auto it = recency.constFind(task.id()); it != recency.cend())
        return *it;
    if (task.lastUsedAt() > task.createdAt())
        return task.lastUsedAt();
    return neverUsed();
}

bool isOrderedByRecency(const TaskItem &a, const TaskItem &b, const QHash<QUuid, QDateTime> &recency)
{
    const QDateTime da = recencyDate(a, recency);
    const QDateTime db = recencyDate(b, recency);
    if (da != db)
        return da > db;
    return namesInOrder(a, b);
}

int searchScore(const TaskItem &task, const QString &query)
{
    return taskSearchScore(query, searchFields(task));
}

const TaskSearchKeys &SearchKeyCache::of(const TaskItem &task)
{
    auto found = m_keys.find(&task);
    if (found == m_keys.end())
        found = m_keys.insert(&task, TaskSearchKeys::of(searchFields(task)));
    return *found;
}

std::vector<TaskItem *> displayedTasks(const std::vector<TaskItem *> &tasks, const Selection &selection,
    const QHash<QUuid, QDateTime> &recency, SearchKeyCache *keys)
{
    std::vector<TaskItem *> shown;
    if (!isScopeIdGiven(selection.userId))
        return shown;
    // Score and recency worked out once per task, not once per comparison.
    struct Ranked {
        int score;
        qint64 recency;
        TaskItem *task;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(tasks.size());
    const QString query = normalizeSearchText(selection.query);
    for (TaskItem *task : tasks) {
        if (!scopeIdsMatch(task->userId(), selection.userId)
            || !task->belongsToWorkspace(selection.workspaceId))
            continue;
        if (task->isArchived() || task->id() == selection.runningTaskId)
            continue;
        int score = 1;
        if (!selection.query.isEmpty())
            score = keys ? taskSearchScoreForKeys(query, keys->of(*task))
                         : taskSearchScoreForKey(query, searchFields(*task));
        if (score > 0)
            ranked.push_back({score, recencyDate(*task, recency).toMSecsSinceEpoch(), task});
    }
    const auto ahead = [](const Ranked &a, const Ranked &b) {
        return a.score != b.score ? a.score > b.score : a.recency > b.recency;
    };
    std::stable_sort(ranked.begin(), ranked.end(), ahead);
    // Only tasks equal in score and recency (never used, most often) go by name; their collation
    // keys are made once each rather than at every comparison.
    // Folded first: not every locale's collator honours case insensitivity (the C locale does not).
    const QCollator collator;
    for (auto first = ranked.begin(); first != ranked.end();) {
        const auto last
            = std::find_if(first, ranked.end(), [&](const Ranked &r) { return ahead(*first, r); });
        if (last - first > 1) {
            std::vector<std::pair<QCollatorSortKey, TaskItem *>> byName;
            byName.reserve(size_t(last - first));
            for (auto it = first; it != last; ++it)
                byName.emplace_back(collator.sortKey(it->task->name().toCaseFolded()), it->task);
            // Names that collate alike (differing in case only) go by their code points, then as
            // they came: the order never depends on how the sort splits the group.
            std::stable_sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) {
                if (const int order = a.first.compare(b.first))
                    return order < 0;
                return a.second->name() < b.second->name();
            });
            for (size_t i = 0; i < byName.size(); ++i)
                first[qsizetype(i)].task = byName[i].second;
        }
        first = last;
    }
    shown.reserve(ranked.size());
    for (const Ranked &entry : ranked)
        shown.push_back(entry.task);
    return shown;
}

} // namespace TaskListOrdering
