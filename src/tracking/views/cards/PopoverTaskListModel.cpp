#include "tracking/views/cards/PopoverTaskListModel.h"

#include "models/Client.h"
#include "models/DurationFormat.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "timer/TimerEngine.h"

using namespace Qt::StringLiterals;

PopoverTaskListModel::PopoverTaskListModel(TimerEngine *engine, QObject *parent)
    : QAbstractListModel(parent)
    , m_engine(engine)
{
}

int PopoverTaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> PopoverTaskListModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {NameRole, "name"}, {SubtitleRole, "subtitle"},
        {ColorHexRole, "colorHex"}, {SelectedRole, "selected"}, {RunningRole, "running"},
        {TimeTextRole, "timeText"}};
}

QVariant PopoverTaskListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const TaskItem *task = m_rows[size_t(index.row())].get();
    if (!task)
        return {};
    switch (role) {
    case TaskIdRole:
        return task->id().toString(QUuid::WithoutBraces);
    case NameRole:
        return task->name();
    case SubtitleRole:
        return subtitle(*task);
    case ColorHexRole:
        return task->displayColorHex();
    case SelectedRole:
        return index.row() == m_selectedRow;
    case RunningRole:
        return m_engine && isTaskRunning(*m_engine, *task);
    case TimeTextRole: {
        const bool running = m_engine && isTaskRunning(*m_engine, *task);
        return formatDurationHM(stoppedDuration(task->id()) + (running ? m_engine->elapsed() : 0));
    }
    default:
        return {};
    }
}

void PopoverTaskListModel::setTasks(const std::vector<TaskItem *> &tasks)
{
    const auto oldCount = int(m_rows.size());
    const auto newCount = int(tasks.size());
    const int common = std::min(oldCount, newCount);
    if (newCount < oldCount) {
        beginRemoveRows({}, newCount, oldCount - 1);
        m_rows.resize(size_t(newCount));
        endRemoveRows();
    }
    for (int row = 0; row < common; ++row)
        m_rows[size_t(row)] = ModelRef<TaskItem>(tasks[size_t(row)]);
    if (common > 0)
        Q_EMIT dataChanged(index(0), index(common - 1));
    if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        for (int row = oldCount; row < newCount; ++row)
            m_rows.emplace_back(tasks[size_t(row)]);
        endInsertRows();
    }
}

TaskItem *PopoverTaskListModel::taskAt(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].get() : nullptr;
}

void PopoverTaskListModel::setSelectedRow(int row)
{
    if (row == m_selectedRow)
        return;
    const int previous = m_selectedRow;
    m_selectedRow = row;
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < int(m_rows.size()))
            Q_EMIT dataChanged(index(changed), index(changed), {SelectedRole});
    }
}

void PopoverTaskListModel::setStoppedDurations(QHash<QUuid, double> durations)
{
    m_stoppedDurations = std::move(durations);
    refreshTimes();
}

void PopoverTaskListModel::refreshRunningTime()
{
    if (!m_engine)
        return;
    for (int row = 0; row < int(m_rows.size()); ++row) {
        const TaskItem *task = m_rows[size_t(row)].get();
        if (task && isTaskRunning(*m_engine, *task))
            Q_EMIT dataChanged(index(row), index(row), {TimeTextRole});
    }
}

void PopoverTaskListModel::refreshTimes()
{
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {RunningRole, TimeTextRole});
}

QString PopoverTaskListModel::subtitle(const TaskItem &task)
{
    const Project *project = task.project();
    if (!project)
        return {};
    if (const Client *client = project->client())
        return client->name() + u" · "_s + project->name();
    return project->name();
}

void PopoverTaskListModel::toggleTimer(TimerEngine &engine, TaskItem &task)
{
    // The engine's toggle restarts a running task; a row's control stops it.
    if (isTaskRunning(engine, task))
        engine.stop();
    else
        engine.toggle(task);
}

bool PopoverTaskListModel::isTaskRunning(const TimerEngine &engine, const TaskItem &task)
{
    const TimeEntry *entry = engine.currentEntry();
    const TaskItem *running = entry ? entry->task() : nullptr;
    return running && running->id() == task.id() && engine.isRunning();
}
