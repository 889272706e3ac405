#include "tracking/views/ledger/TaskOptionsModel.h"

#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

namespace {

bool matches(const QString &query, const QString &name, const QString *project, const QString *client)
{
    return name.toLower().contains(query) || (project && project->toLower().contains(query))
        || (client && client->toLower().contains(query));
}

} // namespace

std::vector<TaskItem *> TaskOptionsModel::filteredCalendarTasks(
    const std::vector<TaskItem *> &tasks, const QString &search)
{
    const QString query = search.trimmed().toLower();
    std::vector<TaskItem *> kept;
    for (TaskItem *task : tasks) {
        if (kept.size() == size_t(visibleLimit))
            break;
        const Project *project = task->project();
        const Client *client = project ? project->client() : nullptr;
        if (query.isEmpty()
            || matches(query, task->name(), project ? &project->name() : nullptr,
                client ? &client->name() : nullptr))
            kept.push_back(task);
    }
    return kept;
}

QString TaskOptionsModel::taskPath(const TaskItem &task)
{
    const Project *project = task.project();
    if (!project)
        return {};
    if (const Client *client = project->client())
        return client->name() + u" / "_s + project->name();
    return project->name();
}

void TaskOptionsModel::setTasks(const std::vector<TaskItem *> &tasks)
{
    m_all.clear();
    for (const TaskItem *task : tasks) {
        const Project *project = task->project();
        const Client *client = project ? project->client() : nullptr;
        m_all.push_back({task->id(), task->name(), project ? project->name() : QString(),
            client ? client->name() : QString(), taskPath(*task), task->displayColorHex(), project != nullptr,
            client != nullptr});
    }
    refilter();
}

void TaskOptionsModel::setSearch(const QString &search)
{
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    refilter();
}

void TaskOptionsModel::setSelectedTaskId(const QUuid &id)
{
    if (m_selectedTaskId == id)
        return;
    m_selectedTaskId = id;
    Q_EMIT selectedTaskIdChanged();
    if (!m_visible.empty())
        Q_EMIT dataChanged(index(0), index(int(m_visible.size()) - 1), {IsSelectedRole});
}

QString TaskOptionsModel::selectedTaskIdText() const
{
    return m_selectedTaskId.isNull() ? QString() : UuidText::upper(m_selectedTaskId);
}

void TaskOptionsModel::refilter()
{
    const QString query = m_search.trimmed().toLower();
    beginResetModel();
    m_visible.clear();
    for (const Option &option : m_all) {
        if (m_visible.size() == size_t(visibleLimit))
            break;
        if (query.isEmpty()
            || matches(query, option.name, option.hasProject ? &option.projectName : nullptr,
                option.hasClient ? &option.clientName : nullptr))
            m_visible.push_back(option);
    }
    endResetModel();
    Q_EMIT countChanged();
}

int TaskOptionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_visible.size());
}

QVariant TaskOptionsModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid));
    const Option &option = m_visible.at(size_t(index.row()));
    switch (role) {
    case TaskIdRole:
        return UuidText::upper(option.id);
    case NameRole:
        return option.name;
    case PathRole:
        return option.path;
    case ColorHexRole:
        return option.colorHex;
    case IsSelectedRole:
        return !m_selectedTaskId.isNull() && option.id == m_selectedTaskId;
    }
    return {};
}

QHash<int, QByteArray> TaskOptionsModel::roleNames() const
{
    return {{TaskIdRole, "taskId"}, {NameRole, "name"}, {PathRole, "path"}, {ColorHexRole, "colorHex"},
        {IsSelectedRole, "isSelected"}};
}
