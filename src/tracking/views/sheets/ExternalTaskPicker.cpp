#include "tracking/views/sheets/ExternalTaskPicker.h"
#include "platform/foundation/BackgroundTask.h"

#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/store/ModelRef.h"
#include "sync/TaxonomySyncService.h"
#include "timer/TimerEngine.h"
#include "tracking/views/sheets/NewTaskSheetModel.h"
#include "workmanagement/LocalTaskImport.h"
#include "workmanagement/WorkManagementService.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {
const QString chooseIssueMessage = u"Choose an external task before creating."_s;
}

ExternalTaskPicker::ExternalTaskPicker(NewTaskSheetModel &sheet, Dependencies dependencies)
    : QObject(&sheet)
    , m_sheet(sheet)
    , m_deps(std::move(dependencies))
    , m_service(m_deps.service)
{
    if (m_service) {
        for (auto signal :
            {&WorkManagementService::statesChanged, &WorkManagementService::projectLinksChanged,
                &WorkManagementService::issuesChanged, &WorkManagementService::loadingChanged})
            connect(m_service, signal, this, &ExternalTaskPicker::changed);
    }
}

std::vector<ExternalTaskSource> ExternalTaskPicker::sources() const
{
    ExternalTaskSources::Inputs inputs;
    inputs.pickerEnabled = !m_deps.pickerEnabled || m_deps.pickerEnabled();
    if (Project *project = m_sheet.selectedProject())
        inputs.projectBackendId = project->supabaseId();
    if (m_service) {
        inputs.linearState = m_service->linearState();
        inputs.linearLinks = m_service->linearProjectLinks();
        inputs.asanaState = m_service->asanaState();
        inputs.asanaLinks = m_service->asanaProjectLinks();
    }
    return ExternalTaskSources::sources(inputs);
}

std::optional<ExternalTaskSource> ExternalTaskPicker::selectedSource() const
{
    return ExternalTaskSources::selected(
        sources(), m_sheet.m_state.taskEntryMode, m_sheet.m_state.selectedExternalSourceID);
}

QList<WorkManagementExternalIssue> ExternalTaskPicker::issues() const
{
    const std::optional<ExternalTaskSource> source = selectedSource();
    return source && source->id() == m_issuesSourceId ? m_issues : QList<WorkManagementExternalIssue> {};
}

QList<WorkManagementExternalIssue> ExternalTaskPicker::filteredIssues() const
{
    const std::optional<ExternalTaskSource> source = selectedSource();
    return ExternalTaskSources::filter(
        issues(), m_sheet.m_state.externalTaskSearchText, source ? source->label() : QString());
}

std::optional<WorkManagementExternalIssue> ExternalTaskPicker::selectedIssue() const
{
    for (const WorkManagementExternalIssue &issue : issues()) {
        if (issue.id == m_sheet.m_state.selectedExternalIssueID)
            return issue;
    }
    return std::nullopt;
}

bool ExternalTaskPicker::isImporting() const
{
    return m_service && m_service->isImportingTask();
}

bool ExternalTaskPicker::isLoadingIssues() const
{
    return m_service && m_service->isLoadingIssues();
}

bool ExternalTaskPicker::isLoadingProjectLinks() const
{
    return m_service && m_service->isLoadingProjectLinks();
}

QVariantList ExternalTaskPicker::issueRows() const
{
    QVariantList rows;
    for (const WorkManagementExternalIssue &issue : filteredIssues()) {
        QStringList detail;
        if (issue.state && issue.state->name && !issue.state->name->isEmpty())
            detail.append(*issue.state->name);
        if (issue.project && issue.project->name && !issue.project->name->isEmpty())
            detail.append(*issue.project->name);
        rows.append(
            QVariantMap {{u"id"_s, issue.id}, {u"title"_s, ExternalTaskSources::issueTitleLine(issue)},
                {u"detail"_s, detail}, {u"picked"_s, issue.id == m_sheet.m_state.selectedExternalIssueID}});
    }
    return rows;
}

void ExternalTaskPicker::projectChanged()
{
    NewTaskFormState &state = m_sheet.m_state;
    state.selectedExternalSourceID.clear();
    state.selectedExternalIssueID.clear();
    state.externalTaskSearchText.clear();
    state.externalTaskErrorMessage.reset();
    m_issues.clear();
    m_issuesSourceId.clear();
    Q_EMIT changed();
    BackgroundTask::detach(refreshSources());
}

void ExternalTaskPicker::modeChanged()
{
    if (m_sheet.m_state.taskEntryMode != TaskEntryMode::Describe)
        BackgroundTask::detach(refreshSources());
}

void ExternalTaskPicker::setSourceId(const QString &id)
{
    if (m_sheet.m_state.selectedExternalSourceID == id)
        return;
    m_sheet.m_state.selectedExternalSourceID = id;
    Q_EMIT changed();
    BackgroundTask::detach(loadIssues());
}

void ExternalTaskPicker::ensureSourceSelection()
{
    setSourceId(ExternalTaskSources::ensuredSelection(
        sources(), m_sheet.m_state.taskEntryMode, m_sheet.m_state.selectedExternalSourceID));
}

QCoro::Task<> ExternalTaskPicker::refreshSources()
{
    QPointer<ExternalTaskPicker> self(this);
    if (m_deps.pickerEnabled && !m_deps.pickerEnabled()) {
        m_sheet.setTaskEntryMode(TaskEntryMode::Describe);
        co_return;
    }
    Project *project = m_sheet.selectedProject();
    if (!project || !project->supabaseId()) {
        m_sheet.setTaskEntryMode(TaskEntryMode::Describe);
        co_return;
    }
    const SheetSession session = m_sheet.m_deps.session();
    if (!session.workspaceId || !session.isSignedIn() || !m_service)
        co_return;
    const std::optional<QUuid> projectId = m_sheet.m_state.selectedProjectId;
    QPointer<WorkManagementService> service = m_service;
    // A refresh that outlived its project or its sheet applies nothing.
    auto stale = [&] { return !self || !service || self->m_sheet.m_state.selectedProjectId != projectId; };

    co_await service->refreshState();
    if (stale())
        co_return;
    if (service->linearState() && service->linearState()->connected) {
        co_await service->loadProjectLinks(WorkManagementProvider::Linear);
        if (stale())
            co_return;
    }
    if (service->asanaState() && service->asanaState()->connected) {
        co_await service->loadProjectLinks(WorkManagementProvider::Asana);
        if (stale())
            co_return;
    }
    ensureSourceSelection();
    const std::optional<WorkManagementProvider> provider
        = ExternalTaskSources::provider(m_sheet.m_state.taskEntryMode);
    if (!provider)
        co_return;
    if (ExternalTaskSources::forProvider(sources(), *provider).empty()) {
        m_sheet.setTaskEntryMode(TaskEntryMode::Describe);
        co_return;
    }
    co_await loadIssues();
}

QCoro::Task<> ExternalTaskPicker::loadIssues()
{
    const std::optional<ExternalTaskSource> source = selectedSource();
    if (m_sheet.m_state.taskEntryMode == TaskEntryMode::Describe || !source || !m_service)
        co_return;
    QPointer<ExternalTaskPicker> self(this);
    QPointer<WorkManagementService> service = m_service;
    m_sheet.m_state.externalTaskErrorMessage.reset();
    Q_EMIT changed();

    co_await service->loadIssues(source->provider, source->externalProjectId);
    // Issues of a source no longer chosen are never offered.
    if (!self || !service)
        co_return;
    const std::optional<ExternalTaskSource> now = selectedSource();
    if (!now || now->id() != source->id())
        co_return;
    m_issues = service->issues(source->provider);
    m_issuesSourceId = source->id();
    NewTaskFormState &state = m_sheet.m_state;
    if (service->lastError()) {
        state.externalTaskErrorMessage = service->lastError();
        service->clearLastError();
    }
    if (!state.selectedExternalIssueID.isEmpty() && !selectedIssue())
        state.selectedExternalIssueID.clear();
    Q_EMIT changed();
}

void ExternalTaskPicker::selectIssue(const QString &id)
{
    for (const WorkManagementExternalIssue &issue : issues()) {
        if (issue.id == id) {
            m_sheet.m_state.selectedExternalIssueID = issue.id;
            m_sheet.m_state.taskName = issue.title;
            Q_EMIT changed();
            return;
        }
    }
}

void ExternalTaskPicker::failCreation(const QString &message)
{
    m_sheet.m_state.externalTaskErrorMessage = message;
    if (m_service)
        m_service->clearLastError();
    m_sheet.setSaving(false, std::nullopt);
}

QCoro::Task<> ExternalTaskPicker::createFromIssue(Project *project)
{
    const std::optional<WorkManagementExternalIssue> issue = selectedIssue();
    const std::optional<ExternalTaskSource> source = selectedSource();
    if (!issue || !source || !project || !project->supabaseId() || !m_service) {
        m_sheet.m_state.externalTaskErrorMessage = chooseIssueMessage;
        Q_EMIT changed();
        co_return;
    }
    m_sheet.m_state.externalTaskErrorMessage.reset();
    m_sheet.setSaving(true, std::nullopt);

    QPointer<ExternalTaskPicker> self(this);
    QPointer<WorkManagementService> service = m_service;
    QPointer<TaxonomySyncService> taxonomy = m_sheet.m_deps.taxonomy;
    ModelRef<Project> chosen(project);
    WorkManagementImportTaskResponse response;
    try {
        response = co_await service->importTask(source->provider, *issue, *project->supabaseId());
    } catch (const std::exception &error) {
        if (self)
            failCreation(QString::fromUtf8(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    if (taxonomy) {
        try {
            co_await taxonomy->sync();
        } catch (...) {
            // The pull only brings the imported row early; the attach below does not need it.
        }
        if (!self)
            co_return;
    }

    // The sheet and the timer share one model context here, so the task is attached once.
    const SheetSession session = m_sheet.m_deps.session();
    const std::vector<Project *> scoped = m_sheet.scopedProjects();
    TaskItem *task = nullptr;
    try {
        task = upsertLocalTaskFromImport(response.task, session.workspaceId, session.userId,
            *m_sheet.m_deps.context, [&scoped, &chosen](const QUuid &projectBackendId) -> Project * {
                for (Project *candidate : scoped) {
                    if (candidate->supabaseId() == projectBackendId)
                        return candidate;
                }
                return chosen.get();
            });
    } catch (const std::exception &error) {
        failCreation(QString::fromUtf8(error.what()));
        co_return;
    }
    // A cancelled sheet keeps the imported task and starts no timer.
    if (m_sheet.m_dismissed)
        co_return;
    if (m_sheet.m_deps.timer)
        m_sheet.m_deps.timer->start(*task, QString());
    m_sheet.dismiss();
    m_sheet.setSaving(false, std::nullopt);
}
