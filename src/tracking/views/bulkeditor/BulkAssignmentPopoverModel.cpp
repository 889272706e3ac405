#include "tracking/views/bulkeditor/BulkAssignmentPopoverModel.h"

#include "tracking/views/bulkeditor/BulkTimeEntryEditorModel.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

QVariantMap option(const std::optional<QUuid> &id, const QString &name)
{
    return {{u"id"_s, id ? id->toString(QUuid::WithoutBraces) : QString()}, {u"name"_s, name}};
}

template <typename T> std::vector<T *> liveOffers(const std::vector<ModelRef<T>> &refs)
{
    return BulkAssignmentCatalogue::live(refs);
}

template <typename T> QVariantList options(const QString &none, const std::vector<T *> &objects)
{
    QVariantList list {option(std::nullopt, none)};
    for (const T *object : objects)
        list << option(object->id(), object->name());
    return list;
}

template <typename T> int indexOf(const std::optional<QUuid> &id, const std::vector<T *> &objects)
{
    if (!id)
        return 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->id() == *id)
            return int(i) + 1;
    }
    return -1;
}

template <typename T> std::optional<QUuid> idAt(int index, const std::vector<T *> &objects)
{
    if (index <= 0 || index > int(objects.size()))
        return std::nullopt;
    return objects[size_t(index - 1)]->id();
}

/// A held selection the list does not show is still named.
template <typename T>
QString textOf(const std::optional<QUuid> &id, const std::vector<T *> &objects, const QString &none)
{
    if (!id)
        return none;
    for (const T *object : objects) {
        if (object->id() == *id)
            return object->name();
    }
    return none;
}

} // namespace

BulkAssignmentPopoverModel::BulkAssignmentPopoverModel(
    BulkTimeEntryEditorModel &editor, const QUuid &rowId, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_rowId(rowId)
{
    m_seenTaskId = taskId();
    applyInitialSelection();
    connect(&m_editor, &BulkTimeEntryEditorModel::rowsChanged, this, &BulkAssignmentPopoverModel::followTask);
    connect(&m_editor, &BulkTimeEntryEditorModel::catalogueChanged, this,
        &BulkAssignmentPopoverModel::selectionChanged);
}

std::optional<QUuid> BulkAssignmentPopoverModel::taskId() const
{
    const BulkTimeEntryDraft *draft = m_editor.draft(m_rowId);
    return draft ? draft->taskId : std::nullopt;
}

TaskItem *BulkAssignmentPopoverModel::offeredTask(const std::optional<QUuid> &id) const
{
    return id ? m_editor.catalogue().task(*id) : nullptr;
}

void BulkAssignmentPopoverModel::applyInitialSelection()
{
    if (const TaskItem *task = offeredTask(taskId())) {
        const Project *project = task->project();
        if (project)
            m_selectedProjectId = project->id();
        if (const Client *client = project ? project->client() : nullptr)
            m_selectedClientId = client->id();
        // The project may have lost its client while an offered project of that id still has one.
        if (!m_selectedClientId)
            m_selectedClientId = clientId(*task);
    }
}

std::optional<QUuid> BulkAssignmentPopoverModel::clientId(const TaskItem &task) const
{
    const Project *project = task.project();
    if (!project)
        return std::nullopt;
    if (const Client *client = project->client())
        return client->id();
    for (const Project *offered : liveOffers(m_editor.catalogue().projects)) {
        if (offered->id() == project->id())
            return offered->client() ? std::optional(offered->client()->id()) : std::nullopt;
    }
    return std::nullopt;
}

std::vector<Project *> BulkAssignmentPopoverModel::filteredProjects() const
{
    std::vector<Project *> projects = liveOffers(m_editor.catalogue().projects);
    if (m_selectedClientId) {
        std::erase_if(projects, [this](const Project *project) {
            return !project->client() || project->client()->id() != *m_selectedClientId;
        });
    }
    return projects;
}

std::vector<TaskItem *> BulkAssignmentPopoverModel::filteredTasks() const
{
    std::vector<TaskItem *> tasks = liveOffers(m_editor.catalogue().tasks);
    if (m_selectedProjectId) {
        std::erase_if(tasks, [this](const TaskItem *task) {
            return !task->project() || task->project()->id() != *m_selectedProjectId;
        });
    }
    return tasks;
}

void BulkAssignmentPopoverModel::selectClient(const std::optional<QUuid> &clientId)
{
    const std::optional<QUuid> old = m_selectedClientId;
    if (old == clientId)
        return;
    m_selectedClientId = clientId;
    // A first client keeps what is chosen below it; another one clears it.
    if (old) {
        m_selectedProjectId.reset();
        m_editor.setTask(m_rowId, std::nullopt);
    }
    Q_EMIT selectionChanged();
}

void BulkAssignmentPopoverModel::selectProject(const std::optional<QUuid> &projectId)
{
    const std::optional<QUuid> old = m_selectedProjectId;
    if (old == projectId)
        return;
    m_selectedProjectId = projectId;
    if (old)
        m_editor.setTask(m_rowId, std::nullopt);
    Q_EMIT selectionChanged();
}

void BulkAssignmentPopoverModel::selectTask(const std::optional<QUuid> &taskId)
{
    m_editor.setTask(m_rowId, taskId);
}

void BulkAssignmentPopoverModel::followTask()
{
    const std::optional<QUuid> current = taskId();
    if (current == m_seenTaskId)
        return;
    m_seenTaskId = current;
    // A task chosen here or elsewhere brings its client and project along; none leaves them.
    if (const TaskItem *task = offeredTask(current)) {
        m_selectedClientId = clientId(*task);
        m_selectedProjectId = task->project() ? std::optional(task->project()->id()) : std::nullopt;
    }
    Q_EMIT selectionChanged();
}

QVariantList BulkAssignmentPopoverModel::clientOptions() const
{
    return options(u"Select client…"_s, liveOffers(m_editor.catalogue().clients));
}

QVariantList BulkAssignmentPopoverModel::projectOptions() const
{
    return options(u"Select project…"_s, filteredProjects());
}

QVariantList BulkAssignmentPopoverModel::taskOptions() const
{
    return options(u"Select task…"_s, filteredTasks());
}

int BulkAssignmentPopoverModel::clientIndex() const
{
    return indexOf(m_selectedClientId, liveOffers(m_editor.catalogue().clients));
}

int BulkAssignmentPopoverModel::projectIndex() const
{
    return indexOf(m_selectedProjectId, filteredProjects());
}

int BulkAssignmentPopoverModel::taskIndex() const
{
    return indexOf(taskId(), filteredTasks());
}

QString BulkAssignmentPopoverModel::clientText() const
{
    return textOf(m_selectedClientId, liveOffers(m_editor.catalogue().clients), u"Select client…"_s);
}

QString BulkAssignmentPopoverModel::projectText() const
{
    return textOf(m_selectedProjectId, liveOffers(m_editor.catalogue().projects), u"Select project…"_s);
}

QString BulkAssignmentPopoverModel::taskText() const
{
    return textOf(taskId(), liveOffers(m_editor.catalogue().tasks), u"Select task…"_s);
}

void BulkAssignmentPopoverModel::chooseClient(int index)
{
    selectClient(idAt(index, liveOffers(m_editor.catalogue().clients)));
}

void BulkAssignmentPopoverModel::chooseProject(int index)
{
    selectProject(idAt(index, filteredProjects()));
}

void BulkAssignmentPopoverModel::chooseTask(int index)
{
    selectTask(idAt(index, filteredTasks()));
}
