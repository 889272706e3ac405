#include "clients/views/EditTaskModel.h"

#include "backend/AuthController.h"
#include "clients/TaxonomyEditWriter.h"
#include "clients/views/EditorEnvironment.h"
#include "clients/views/EditorInput.h"
#include "clients/views/EditorPickerRows.h"
#include "clients/views/TaskStageOptions.h"
#include "estimates/EstimateSource.h"
#include "models/Client.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/store/ModelContext.h"
#include "sync/TaxonomySyncService.h"

Q_LOGGING_CATEGORY(lcEditTaskSheet, "com.fernlake.Velto.EditTaskSheet")

using namespace Qt::StringLiterals;

namespace {

const QString taskDeletedMessage = u"This task was deleted in another window or on another device."_s;
const QString needsProjectMessage
    = u"Choose a project: a task of your workspace can’t be saved without one."_s;

} // namespace

EditTaskModel::EditTaskModel(EditorEnvironment *environment, TaskItem *task, QObject *parent)
    : EditorModelBase(parent)
    , m_environment(environment)
    , m_task(task)
{
    Q_ASSERT(task);
    m_name = task->name();
    if (Project *project = task->project()) {
        m_selectedProject = ModelRef<Project>(project);
        if (project->client())
            m_selectedClientId = project->client()->id();
    }
    // A task without a colour of its own shows the one it is drawn in and keeps none.
    m_openedColorHex = task->colorHex();
    m_selectedColorHex = task->displayColorHex();
    m_isBillable = task->isBillable();
    m_isArchived = task->isArchived();
    m_estimatedHoursText = EditorInput::hoursText(task->estimatedHours());
    if (task->stageName())
        m_selectedStage = estimateCategoryFromText(*task->stageName());
    m_opened = openedFields();

    connect(&environment->context(), &ModelContext::changed, this, [this] {
        Q_EMIT listsChanged();
        Q_EMIT selectionChanged();
        if (!m_task && !isSaving())
            closeBecauseDeleted(taskDeletedMessage);
    });
    connect(&environment->authController(), &AuthController::workspaceIdChanged, this, [this] {
        Q_EMIT listsChanged();
        Q_EMIT selectionChanged();
    });
    connect(&environment->authController(), &AuthController::userRoleChanged, this, [this] {
        Q_EMIT roleChanged();
        Q_EMIT selectionChanged();
    });
    m_projectsObservation = environment->notifications().observe(
        AppNotificationName::projectsDidChange, this, [this](const AppNotification &) {
            ++m_projectPickerGeneration;
            Q_EMIT listsChanged();
            Q_EMIT selectionChanged();
        });
}

EditTaskModel::OpenedFields EditTaskModel::openedFields() const
{
    const Project *project = m_selectedProject.get();
    return {m_name, project ? std::optional(project->id()) : std::nullopt,
        m_colorChosen ? std::optional(m_selectedColorHex) : m_openedColorHex, m_isBillable, m_isArchived,
        m_estimatedHoursText, m_selectedStage};
}

void EditTaskModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT nameChanged();
    Q_EMIT saveStateChanged();
}

bool EditTaskModel::isOwnerOrAdmin() const
{
    return m_environment && m_environment->authController().isOwnerOrAdmin();
}

QVariantList EditTaskModel::availableClients() const
{
    return m_environment
        ? EditorPickerRows::clients(m_environment->context(), m_environment->authController().workspaceId())
        : QVariantList();
}

int EditTaskModel::selectedClientRow() const
{
    if (!m_selectedClientId)
        return 0;
    const int index = EditorPickerRows::indexOf(availableClients(), m_selectedClientId);
    return index < 0 ? -1 : index + 1;
}

QVariantList EditTaskModel::availableProjects() const
{
    if (!m_environment)
        return {};
    return EditorPickerRows::projects(
        m_environment->context(), m_environment->authController().workspaceId(), [&](const Project &project) {
            return !m_selectedClientId || (project.client() && project.client()->id() == *m_selectedClientId);
        });
}

std::optional<QUuid> EditTaskModel::selectedProjectId() const
{
    const Project *project = m_selectedProject.get();
    return project ? std::optional(project->id()) : std::nullopt;
}

int EditTaskModel::selectedProjectRow() const
{
    const std::optional<QUuid> projectId = selectedProjectId();
    if (!projectId)
        return 0;
    const int index = EditorPickerRows::indexOf(availableProjects(), projectId);
    return index < 0 ? -1 : index + 1;
}

std::vector<EstimateCategory> EditTaskModel::stageOptions() const
{
    if (!m_environment)
        return {};
    return TaskStageOptions::options(m_environment->estimates(), selectedProjectId());
}

QStringList EditTaskModel::stageOptionTexts() const
{
    QStringList texts;
    for (EstimateCategory category : stageOptions())
        texts.append(storedText(category));
    return texts;
}

int EditTaskModel::selectedStageRow() const
{
    if (!m_selectedStage)
        return 0;
    const std::vector<EstimateCategory> options = stageOptions();
    const auto found = std::find(options.begin(), options.end(), *m_selectedStage);
    return found == options.end() ? -1 : int(found - options.begin()) + 1;
}

bool EditTaskModel::showsStageBox() const
{
    return isOwnerOrAdmin() && !stageOptions().empty();
}

void EditTaskModel::setBillable(bool billable)
{
    if (m_isBillable == billable)
        return;
    m_isBillable = billable;
    Q_EMIT isBillableChanged();
}

void EditTaskModel::setArchived(bool archived)
{
    if (m_isArchived == archived)
        return;
    m_isArchived = archived;
    Q_EMIT isArchivedChanged();
}

void EditTaskModel::setEstimatedHoursText(const QString &text)
{
    if (m_estimatedHoursText == text)
        return;
    m_estimatedHoursText = text;
    m_estimatedHoursError = EditorInput::readHours(text).error.value_or(QString());
    Q_EMIT estimatedHoursTextChanged();
    Q_EMIT saveStateChanged();
}

bool EditTaskModel::canSave() const
{
    return !EditorInput::trimmed(m_name).isEmpty() && m_estimatedHoursError.isEmpty() && !isSaving()
        && !isClosed();
}

void EditTaskModel::selectClientRow(int row)
{
    const QVariantList rows = availableClients();
    if (row == 0)
        selectClient(std::nullopt);
    else if (row > 0 && row <= rows.size())
        selectClient(QUuid::fromString(rows.at(row - 1).toMap().value(u"id"_s).toString()));
}

void EditTaskModel::selectClient(const std::optional<QUuid> &clientId)
{
    if (m_selectedClientId == clientId)
        return;
    m_selectedClientId = clientId;
    // A project of another client, or of none, leaves the selection; "All clients" keeps it.
    const Project *project = m_selectedProject.get();
    const bool keepsProject
        = !project || !clientId || (project->client() && project->client()->id() == *clientId);
    if (!keepsProject)
        selectProject(nullptr);
    Q_EMIT listsChanged();
    Q_EMIT selectionChanged();
}

void EditTaskModel::selectProjectRow(int row)
{
    const QVariantList rows = availableProjects();
    if (row == 0)
        selectProject(nullptr);
    else if (row > 0 && row <= rows.size() && m_environment) {
        const QUuid id = QUuid::fromString(rows.at(row - 1).toMap().value(u"id"_s).toString());
        selectProject(m_environment->context().find<Project>(id));
    }
}

void EditTaskModel::selectProject(Project *project)
{
    if (m_selectedProject.get() == project)
        return;
    m_selectedProject = ModelRef<Project>(project);
    if (project) {
        m_colorChosen = true;
        if (m_selectedColorHex != project->colorHex()) {
            m_selectedColorHex = project->colorHex();
            Q_EMIT selectedColorHexChanged();
        }
    }
    if (isOwnerOrAdmin() && m_environment)
        m_selectedStage = TaskStageOptions::defaultStage(m_environment->estimates(), selectedProjectId());
    Q_EMIT selectionChanged();
}

void EditTaskModel::selectStageRow(int row)
{
    const std::vector<EstimateCategory> options = stageOptions();
    if (row == 0)
        m_selectedStage.reset();
    else if (row > 0 && row <= int(options.size()))
        m_selectedStage = options.at(row - 1);
    Q_EMIT selectionChanged();
}

void EditTaskModel::chooseColor(const QString &hex)
{
    m_colorChosen = true;
    if (m_selectedColorHex == hex)
        return;
    m_selectedColorHex = hex;
    Q_EMIT selectedColorHexChanged();
}

void EditTaskModel::save()
{
    // A started task runs to its end without its handle.
    [[maybe_unused]] QCoro::Task<> running = saveTask();
}

QCoro::Task<> EditTaskModel::saveTask()
{
    const QPointer<EditTaskModel> self(this);
    const QPointer<EditorEnvironment> environment = m_environment;
    const QString name = EditorInput::trimmed(m_name);
    if (!canSave() || name.isEmpty() || !environment)
        co_return;
    const ModelRef<TaskItem> ref = m_task;
    TaskItem *task = ref.get();
    if (!task) {
        closeBecauseDeleted(taskDeletedMessage);
        co_return;
    }
    const bool ownerOrAdmin = isOwnerOrAdmin();
    const EditorInput::HoursReading hours = EditorInput::readHours(m_estimatedHoursText);
    if (ownerOrAdmin && hours.error) {
        m_estimatedHoursError = *hours.error;
        Q_EMIT estimatedHoursTextChanged();
        Q_EMIT saveStateChanged();
        co_return;
    }
    Project *project = m_selectedProject.get();
    // The backend keeps a project on every task: "None" would fail there and come back with a pull.
    if (!project && task->supabaseId()) {
        setSyncErrorMessage(needsProjectMessage);
        co_return;
    }

    // Only what the person changed is written: the task's own rate, which the sheet does not
    // show, stays too. Untouched, the save changes nothing.
    const OpenedFields form = openedFields();
    if (form == m_opened) {
        Q_EMIT dismissRequested();
        co_return;
    }
    TaxonomyEditWriter::TaskEdit edit;
    if (form.name != m_opened.name)
        edit.name = name;
    if (form.colorHex != m_opened.colorHex)
        edit.colorHex = form.colorHex;
    if (form.projectId != m_opened.projectId)
        edit.project = ModelRef<Project>(project);
    if (form.isBillable != m_opened.isBillable)
        edit.billable = m_isBillable;
    if (form.isArchived != m_opened.isArchived)
        edit.archived = m_isArchived;
    if (isOwnerOrAdmin()) {
        if (form.hoursText != m_opened.hoursText)
            edit.estimatedHours = hours.hours;
        if (form.stage != m_opened.stage)
            edit.stageName = m_selectedStage ? std::optional(storedText(*m_selectedStage)) : std::nullopt;
    }
    if (const std::exception_ptr failure = environment->writer().storeTaskEdit(*task, edit)) {
        setSyncErrorMessage(EditorInput::describe(failure));
        co_return;
    }
    if (!environment->isSignedIn()) {
        Q_EMIT dismissRequested();
        co_return;
    }

    setSaving(true);
    setSyncErrorMessage({});
    const TaxonomyEditWriter::Result result = co_await environment->writer().sendTask(ref);
    if (result.gone) {
        if (self)
            self->closeBecauseDeleted(taskDeletedMessage);
        co_return;
    }
    const std::exception_ptr failure = result.failure;
    if (failure) {
        const QString description = EditorInput::describe(failure);
        veltoLog(lcEditTaskSheet, "EditTaskSheet")
            << "⚠️  Remote update failed (local change preserved): "
            << CarriedError::from(failure).description;
        if (self) {
            self->setSyncErrorMessage(description);
            self->setSaving(false);
        }
        co_return;
    }
    const std::optional<QUuid> supabaseId = ref.get()->supabaseId();
    veltoLog(lcEditTaskSheet, "EditTaskSheet")
        << "✅ Task '" << name
        << "' updated in Supabase, supabaseId=" << (supabaseId ? UuidText::upper(*supabaseId) : u"nil"_s);
    if (self) {
        self->setSaving(false);
        Q_EMIT self->dismissRequested();
    }
}
