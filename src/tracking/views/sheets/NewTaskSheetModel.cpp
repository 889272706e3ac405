#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "platform/foundation/BackgroundTask.h"

#include "kit/controls/DefaultColorPresets.h"
#include "models/TaskItem.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/Clock.h"
#include "platform/store/ModelContext.h"
#include "platform/store/StoreError.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"
#include "tracking/views/sheets/ExternalTaskPicker.h"
#include "voice/VoiceTrace.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

SearchableDropdownModel::Fields clientFields()
{
    return {int(NewTaskField::ClientTrigger), int(NewTaskField::ClientSearch),
        int(NewTaskField::ProjectTrigger), FocusState::none};
}

SearchableDropdownModel::Fields projectFields()
{
    return {int(NewTaskField::ProjectTrigger), int(NewTaskField::ProjectSearch), int(NewTaskField::TaskName),
        int(NewTaskField::ClientTrigger)};
}

template <typename T>
std::vector<T *> byName(ModelContext &context, std::function<bool(const T &)> predicate = {})
{
    FetchDescriptor<T> descriptor;
    descriptor.predicate = std::move(predicate);
    descriptor.sortBy = {SortDescriptor<T>::by([](const T &object) { return object.name(); })};
    return context.fetch<T>(descriptor);
}

} // namespace

NewTaskSheetModel::NewTaskSheetModel(
    const Dependencies &dependencies, const NewTaskSheetInputs &inputs, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_inputs(inputs)
    , m_preselectedProject(inputs.preselectedProject)
    , m_preselectedClient(inputs.preselectedClient)
    , m_clientDropdown(&m_focus, clientFields(), u"Client"_s)
    , m_projectDropdown(&m_focus, projectFields(), u"Project"_s)
    , m_creation(*dependencies.context, *dependencies.clock)
{
    m_inputs.preselectedProject = nullptr;
    m_inputs.preselectedClient = nullptr;
    m_picker = new ExternalTaskPicker(*this, {m_deps.workManagement, m_deps.externalPickerEnabled});
    connect(m_picker, &ExternalTaskPicker::changed, this, &NewTaskSheetModel::formChanged);
    connect(m_deps.context, &ModelContext::changed, this, &NewTaskSheetModel::refresh);
    connect(&m_clientDropdown, &SearchableDropdownModel::chosen, this, [this](const QString &id) {
        if (Client *client = m_deps.context->find<Client>(QUuid::fromString(id)))
            selectClient(*client);
    });
    connect(&m_projectDropdown, &SearchableDropdownModel::chosen, this, [this](const QString &id) {
        if (Project *project = m_deps.context->find<Project>(QUuid::fromString(id)))
            selectProject(*project);
    });
    connect(&m_clientDropdown, &SearchableDropdownModel::stateChanged, this, &NewTaskSheetModel::formChanged);
    connect(
        &m_projectDropdown, &SearchableDropdownModel::stateChanged, this, &NewTaskSheetModel::formChanged);
    if (m_deps.notifications) {
        m_projectsObservation = m_deps.notifications->observe(AppNotificationName::projectsDidChange, this,
            [this](const AppNotification &) { projectsDidChange(); });
    }
    refresh();
}

NewTaskSheetModel::~NewTaskSheetModel() = default;

std::optional<NewTaskField> NewTaskSheetModel::focusedField() const
{
    const int field = m_focus.field();
    return field == FocusState::none ? std::nullopt : std::optional<NewTaskField>(NewTaskField(field));
}

std::vector<Client *> NewTaskSheetModel::scopedClients() const
{
    return NewTaskForm::scopedClients(byName<Client>(*m_deps.context), m_deps.session().workspaceId);
}

std::vector<Project *> NewTaskSheetModel::scopedProjects() const
{
    return NewTaskForm::scopedProjects(
        byName<Project>(*m_deps.context, [](const Project &p) { return !p.isArchived(); }),
        m_deps.session().workspaceId);
}

std::vector<Project *> NewTaskSheetModel::projectsForSelectedClient() const
{
    return NewTaskForm::projectsForClient(scopedProjects(), m_state.selectedClientId);
}

Client *NewTaskSheetModel::selectedClient() const
{
    if (!m_state.selectedClientId)
        return nullptr;
    for (Client *client : scopedClients()) {
        if (client->id() == *m_state.selectedClientId)
            return client;
    }
    return nullptr;
}

Project *NewTaskSheetModel::selectedProject() const
{
    if (!m_state.selectedProjectId)
        return nullptr;
    for (Project *project : scopedProjects()) {
        if (project->id() == *m_state.selectedProjectId)
            return project;
    }
    return nullptr;
}

std::vector<EstimateCategory> NewTaskSheetModel::stageOptions() const
{
    if (!m_state.selectedProjectId || !m_deps.estimates)
        return {};
    return ProjectStages::options(m_deps.estimates(), *m_state.selectedProjectId);
}

std::vector<EstimateCategory> NewTaskSheetModel::stageOptionsForProject(const Project &project) const
{
    return m_deps.estimates ? ProjectStages::options(m_deps.estimates(), project.id())
                            : std::vector<EstimateCategory> {};
}

std::vector<TaskEntryMode> NewTaskSheetModel::availableEntryModes() const
{
    const std::vector<ExternalTaskSource> sources = m_picker->sources();
    auto has = [&sources](WorkManagementProvider provider) {
        return !ExternalTaskSources::forProvider(sources, provider).empty();
    };
    std::vector<TaskEntryMode> modes {TaskEntryMode::Describe};
    if (has(WorkManagementProvider::Linear) || m_state.taskEntryMode == TaskEntryMode::Linear)
        modes.push_back(TaskEntryMode::Linear);
    if (has(WorkManagementProvider::Asana) || m_state.taskEntryMode == TaskEntryMode::Asana)
        modes.push_back(TaskEntryMode::Asana);
    return modes;
}

bool NewTaskSheetModel::canCreate() const
{
    Project *project = selectedProject();
    return NewTaskForm::canCreate(m_state,
        {m_picker->selectedIssue().has_value(), project && project->supabaseId(), m_picker->isImporting()});
}

QString NewTaskSheetModel::projectEmptyText() const
{
    if (hasProjects())
        return {};
    return m_state.selectedClientId
        ? u"No projects for this client — pick another client or create a project."_s
        : u"No projects yet — create a project first."_s;
}

void NewTaskSheetModel::setTaskName(const QString &name)
{
    if (m_state.taskName == name)
        return;
    m_state.taskName = name;
    Q_EMIT formChanged();
}

void NewTaskSheetModel::setTaskNote(const QString &note)
{
    if (m_state.taskNote == note)
        return;
    m_state.taskNote = note;
    Q_EMIT formChanged();
}

void NewTaskSheetModel::setSelectedColorHex(const QString &hex)
{
    if (m_state.selectedColorHex == hex)
        return;
    m_state.selectedColorHex = hex;
    Q_EMIT formChanged();
}

QStringList NewTaskSheetModel::presetColors()
{
    return defaultColorPresets();
}

QStringList NewTaskSheetModel::stageOptionTexts() const
{
    QStringList texts;
    for (const EstimateCategory stage : stageOptions())
        texts.append(storedText(stage));
    return texts;
}

int NewTaskSheetModel::selectedStageIndex() const
{
    if (!m_state.selectedStage)
        return 0;
    const std::vector<EstimateCategory> options = stageOptions();
    const auto found = std::find(options.begin(), options.end(), *m_state.selectedStage);
    return found == options.end() ? 0 : int(found - options.begin()) + 1;
}

void NewTaskSheetModel::setSelectedStageIndex(int index)
{
    const std::vector<EstimateCategory> options = stageOptions();
    setSelectedStage(index >= 1 && index <= int(options.size()) ? std::optional(options[size_t(index - 1)])
                                                                : std::nullopt);
}

void NewTaskSheetModel::setSelectedStage(const std::optional<EstimateCategory> &stage)
{
    if (m_state.selectedStage == stage)
        return;
    m_state.selectedStage = stage;
    Q_EMIT formChanged();
}

QVariantList NewTaskSheetModel::entryModeList() const
{
    QVariantList modes;
    for (const TaskEntryMode mode : availableEntryModes())
        modes.append(QVariantMap {{u"value"_s, int(mode)}, {u"label"_s, NewTaskForm::modeLabel(mode)}});
    return modes;
}

bool NewTaskSheetModel::showsEntryModePicker() const
{
    return availableEntryModes().size() > 1 || m_state.taskEntryMode != TaskEntryMode::Describe;
}

void NewTaskSheetModel::setTaskEntryMode(TaskEntryMode mode)
{
    if (m_state.taskEntryMode == mode)
        return;
    m_state.taskEntryMode = mode;
    m_projectDropdown.setNextValue(
        int(mode == TaskEntryMode::Describe ? NewTaskField::TaskName : NewTaskField::ExternalTaskSearch));
    m_focus.setField(
        int(mode == TaskEntryMode::Describe ? NewTaskField::TaskName : NewTaskField::ExternalTaskSearch));
    Q_EMIT formChanged();
    m_picker->modeChanged();
}

void NewTaskSheetModel::selectClient(const Client &client)
{
    setSelectedClientId(client.id());
}

void NewTaskSheetModel::setSelectedClientId(const std::optional<QUuid> &id)
{
    if (m_state.selectedClientId == id)
        return;
    m_state.selectedClientId = id;
    // A project of another client goes; the handler runs only while the client dropdown shows.
    if (m_state.selectedProjectId && hasClients()
        && !NewTaskForm::keepsProject(scopedProjects(), *m_state.selectedProjectId, id))
        setSelectedProjectId(std::nullopt);
    refresh();
}

void NewTaskSheetModel::selectProject(const Project &project)
{
    setSelectedProjectId(project.id());
    m_state.selectedColorHex = project.colorHex();
    const std::vector<EstimateCategory> stages = stageOptionsForProject(project);
    m_state.selectedStage = stages.empty() ? std::nullopt : std::optional(stages.front());
    refresh();
}

void NewTaskSheetModel::setSelectedProjectId(const std::optional<QUuid> &id)
{
    if (m_state.selectedProjectId == id)
        return;
    m_state.selectedProjectId = id;
    refresh();
    m_picker->projectChanged();
}

void NewTaskSheetModel::refresh()
{
    std::vector<DropdownItem> clients;
    for (Client *client : scopedClients())
        clients.push_back({client->id().toString(QUuid::WithoutBraces), client->name(), {}});
    m_clientDropdown.setItems(std::move(clients));
    Client *client = selectedClient();
    m_clientDropdown.setSelected(client
            ? std::optional<DropdownItem>({client->id().toString(QUuid::WithoutBraces), client->name(), {}})
            : std::nullopt);

    std::vector<DropdownItem> projects;
    for (Project *project : projectsForSelectedClient())
        projects.push_back(
            {project->id().toString(QUuid::WithoutBraces), project->name(), project->colorHex()});
    m_projectDropdown.setItems(std::move(projects));
    Project *project = selectedProject();
    m_projectDropdown.setSelected(project
            ? std::optional<DropdownItem>(
                {project->id().toString(QUuid::WithoutBraces), project->name(), project->colorHex()})
            : std::nullopt);
    Q_EMIT formChanged();
}

void NewTaskSheetModel::appear()
{
    Project *preselectedProject = m_preselectedProject.get();
    Client *preselectedClient = m_preselectedClient.get();
    NewTaskSheetInputs traced = m_inputs;
    traced.preselectedProject = preselectedProject;
    traced.preselectedClient = preselectedClient;
    voiceTrace(NewTaskForm::traceLine(traced));

    if (!m_inputs.initialTaskName.isEmpty())
        m_state.taskName = m_inputs.initialTaskName;
    if (!m_inputs.initialTaskNote.isEmpty())
        m_state.taskNote = m_inputs.initialTaskNote;
    if (!m_inputs.initialClientSearchText.isEmpty())
        m_clientDropdown.setSearchText(m_inputs.initialClientSearchText);
    if (!m_inputs.initialProjectSearchText.isEmpty())
        m_projectDropdown.setSearchText(m_inputs.initialProjectSearchText);

    const NewTaskForm::AppearChoice choice
        = NewTaskForm::appearChoice(preselectedProject, preselectedClient, scopedClients(), scopedProjects());
    // The project first: the client change handler then judges the new project, as a handler that
    // runs after the whole pass would.
    setSelectedProjectId(choice.projectId);
    setSelectedClientId(choice.clientId);
    if (choice.colorHex)
        m_state.selectedColorHex = *choice.colorHex;

    const std::vector<EstimateCategory> stages = stageOptions();
    if (!m_state.selectedStage && !stages.empty())
        m_state.selectedStage = stages.front();

    m_focus.setField(int(NewTaskField::ClientTrigger));
    refresh();
    BackgroundTask::detach(m_picker->refreshSources());
}

void NewTaskSheetModel::requestCreate()
{
    if (!canCreate())
        return;
    BackgroundTask::detach(create());
}

QCoro::Task<> NewTaskSheetModel::create()
{
    const QString name = NewTaskForm::trimmedName(m_state.taskName);
    if (!m_state.selectedProjectId)
        co_return;
    Project *project = selectedProject();
    if (!project)
        co_return;
    if (m_state.taskEntryMode != TaskEntryMode::Describe) {
        co_await m_picker->createFromIssue(project);
        co_return;
    }
    if (name.isEmpty())
        co_return;

    const SheetSession session = m_deps.session();
    TaskItem *task = m_creation.prepare({name, m_state.taskNote, m_state.selectedColorHex,
        m_state.selectedStage, project, session.workspaceId, session.userId});
    QPointer<TimerEngine> timer(m_deps.timer);
    if (!session.isSignedIn()) {
        if (timer)
            timer->start(*task, QString());
        dismiss();
        co_return;
    }

    // Stored before the write: a write that fails leaves the task for a later pass, and a quit
    // before the next save must not take it away.
    try {
        m_deps.context->save(u"new task sheet"_s);
    } catch (const StoreError &error) {
        setSaving(false, error.message());
        co_return;
    }
    setSaving(true, std::nullopt);
    QPointer<NewTaskSheetModel> self(this);
    ModelRef<TaskItem> written(task);
    const std::optional<QString> failure = co_await NewTaskCreation::write(m_deps.taxonomy, written);
    // A cancelled sheet keeps the task (written or local) and starts no timer.
    if (!self)
        co_return;
    m_creation.finished(written, failure.has_value());
    if (m_dismissed)
        co_return;
    setSaving(false, failure);
    if (failure)
        co_return;
    if (TaskItem *started = written.get(); started && timer)
        timer->start(*started, QString());
    dismiss();
}

void NewTaskSheetModel::setSaving(bool saving, const std::optional<QString> &syncError)
{
    m_state.isSaving = saving;
    m_state.syncErrorMessage = syncError;
    Q_EMIT formChanged();
}

void NewTaskSheetModel::cancel()
{
    dismiss();
}

void NewTaskSheetModel::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    Q_EMIT dismissRequested();
}

void NewTaskSheetModel::projectsDidChange()
{
    ++m_state.projectPickerGeneration;
    m_projectDropdown.reset();
    refresh();
}

void NewTaskSheetModel::setExternalTaskSearchText(const QString &text)
{
    if (m_state.externalTaskSearchText == text)
        return;
    m_state.externalTaskSearchText = text;
    Q_EMIT formChanged();
}

bool NewTaskSheetModel::showsLinksSpinner() const
{
    return m_picker->isLoadingProjectLinks() && !m_picker->selectedSource();
}

bool NewTaskSheetModel::hasExternalSource() const
{
    return m_picker->selectedSource().has_value();
}

QString NewTaskSheetModel::externalProviderTitle() const
{
    if (const std::optional<ExternalTaskSource> source = m_picker->selectedSource())
        return ExternalTaskSources::providerTitle(source->provider);
    const std::optional<WorkManagementProvider> provider
        = ExternalTaskSources::provider(m_state.taskEntryMode);
    return provider ? ExternalTaskSources::providerTitle(*provider) : QString();
}

QString NewTaskSheetModel::externalSourceSubtitle() const
{
    const std::optional<ExternalTaskSource> source = m_picker->selectedSource();
    if (!source)
        return {};
    QString text = source->externalProjectName;
    if (source->externalParentName && !source->externalParentName->isEmpty())
        text += u" · "_s + *source->externalParentName;
    return text;
}

bool NewTaskSheetModel::isLoadingIssues() const
{
    return m_picker->isLoadingIssues();
}

QVariantList NewTaskSheetModel::externalIssueRows() const
{
    return m_picker->issueRows();
}

QString NewTaskSheetModel::externalIssuesEmptyText() const
{
    const QString title = externalProviderTitle();
    if (!m_state.externalTaskSearchText.isEmpty())
        return u"No matching "_s + title + u" tasks."_s;
    return u"No "_s + title + u" tasks returned for this mapped project."_s;
}

void NewTaskSheetModel::selectExternalIssue(const QString &id)
{
    m_picker->selectIssue(id);
}
