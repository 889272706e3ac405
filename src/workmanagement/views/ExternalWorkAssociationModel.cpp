#include "workmanagement/views/ExternalWorkAssociationModel.h"

#include "backend/AuthController.h"
#include "models/Client.h"
#include "models/Project.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "platform/store/ModelRef.h"
#include "workmanagement/ExternalProjectMatching.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationActions.h"
#include "workmanagement/views/ExternalWorkAssociationChoices.h"
#include "workmanagement/views/ExternalWorkAssociationTexts.h"

namespace Texts = ExternalWorkAssociationTexts;
namespace Choices = ExternalWorkAssociationChoices;

ExternalWorkAssociationModel::ExternalWorkAssociationModel(ExternalWorkAssociationServices services,
    PendingExternalWorkImport pending, FinishedCallback onFinished, std::function<void()> onCancelled,
    QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_pending(std::move(pending))
    , m_onFinished(std::move(onFinished))
    , m_onCancelled(std::move(onCancelled))
{
    if (m_services.context)
        connect(
            m_services.context, &ModelContext::changed, this, &ExternalWorkAssociationModel::refreshLists);
    if (m_services.auth) {
        connect(m_services.auth, &AuthController::workspaceIdChanged, this,
            &ExternalWorkAssociationModel::refreshLists);
        connect(
            m_services.auth, &AuthController::userRoleChanged, this, &ExternalWorkAssociationModel::changed);
    }
    if (m_services.workManagement)
        connect(m_services.workManagement, &WorkManagementService::loadingChanged, this,
            &ExternalWorkAssociationModel::changed);
    refreshLists();
}

ExternalWorkAssociationModel::~ExternalWorkAssociationModel() = default;

QString ExternalWorkAssociationModel::providerName() const
{
    return workManagementProviderDisplayName(m_pending.item.provider);
}

QString ExternalWorkAssociationModel::title() const
{
    return Texts::title(Texts::modeOf(m_pending));
}

QString ExternalWorkAssociationModel::itemLine() const
{
    return Texts::itemLine(m_pending.item.issue);
}

QString ExternalWorkAssociationModel::metaLine() const
{
    return Texts::metaLine(m_pending.item);
}

QString ExternalWorkAssociationModel::explanation() const
{
    return Texts::explanation(m_pending);
}

QString ExternalWorkAssociationModel::primaryButtonTitle() const
{
    return Texts::primaryButtonTitle(Texts::modeOf(m_pending));
}

QString ExternalWorkAssociationModel::rememberToggleLabel() const
{
    return Texts::rememberToggleLabel(m_pending.item);
}

std::optional<QUuid> ExternalWorkAssociationModel::workspaceId() const
{
    return m_services.auth ? m_services.auth->workspaceId() : std::nullopt;
}

std::vector<Project *> ExternalWorkAssociationModel::syncedProjects() const
{
    if (!m_services.context)
        return {};
    return Choices::syncedProjects(*m_services.context, workspaceId());
}

bool ExternalWorkAssociationModel::canRememberMapping() const
{
    return Choices::canRememberMapping(
        m_services.auth ? m_services.auth->userRole() : std::nullopt, m_pending.item);
}

std::vector<Project *> ExternalWorkAssociationModel::inferredProjectCandidates() const
{
    return ExternalProjectMatching::inferredProjectCandidates(m_pending.item.issue.project, syncedProjects());
}

void ExternalWorkAssociationModel::refreshLists()
{
    const std::vector<Project *> synced = syncedProjects();
    m_clients = m_services.context ? Choices::availableClients(*m_services.context, workspaceId(), synced)
                                   : std::vector<Client *>();
    m_projects = Choices::projectsOfClient(synced, m_clientId);
    Q_EMIT changed();
}

void ExternalWorkAssociationModel::setClientId(const std::optional<QUuid> &clientId)
{
    if (m_clientId == clientId)
        return;
    m_clientId = clientId;
    if (m_projectId && !Choices::keepsProject(syncedProjects(), m_clientId, m_projectId))
        m_projectId.reset();
    refreshLists();
}

void ExternalWorkAssociationModel::setProjectId(const std::optional<QUuid> &projectId)
{
    if (m_projectId == projectId)
        return;
    m_projectId = projectId;
    Q_EMIT changed();
}

void ExternalWorkAssociationModel::chooseClientAt(int row)
{
    if (row <= 0 || row > int(m_clients.size()))
        setClientId(std::nullopt);
    else
        setClientId(m_clients[row - 1]->id());
}

void ExternalWorkAssociationModel::chooseProjectAt(int row)
{
    if (row <= 0 || row > int(m_projects.size()))
        setProjectId(std::nullopt);
    else
        setProjectId(m_projects[row - 1]->id());
}

QStringList ExternalWorkAssociationModel::clientRows() const
{
    QStringList rows {tr("Choose client")};
    for (const Client *client : m_clients)
        rows.append(client->name());
    return rows;
}

int ExternalWorkAssociationModel::clientIndex() const
{
    if (!m_clientId)
        return 0;
    for (size_t i = 0; i < m_clients.size(); ++i) {
        if (m_clients[i]->id() == *m_clientId)
            return int(i) + 1;
    }
    return -1;
}

QStringList ExternalWorkAssociationModel::projectRows() const
{
    QStringList rows {m_clientId ? tr("Choose project") : tr("Choose client first")};
    for (const Project *project : m_projects)
        rows.append(project->name());
    return rows;
}

int ExternalWorkAssociationModel::projectIndex() const
{
    if (!m_projectId)
        return 0;
    for (size_t i = 0; i < m_projects.size(); ++i) {
        if (m_projects[i]->id() == *m_projectId)
            return int(i) + 1;
    }
    // A chosen project that left the list stays chosen; no row stands for it.
    return -1;
}

bool ExternalWorkAssociationModel::showsRememberToggle() const
{
    return !m_pending.mapOnly && canRememberMapping();
}

void ExternalWorkAssociationModel::setShouldSaveMap(bool save)
{
    if (m_shouldSaveMap == save)
        return;
    m_shouldSaveMap = save;
    Q_EMIT changed();
}

bool ExternalWorkAssociationModel::canSubmit() const
{
    const bool importing = m_services.workManagement && m_services.workManagement->isImportingTask();
    return m_clientId && m_projectId && !m_submitting && !importing;
}

void ExternalWorkAssociationModel::setErrorMessage(const QString &message)
{
    m_errorMessage = message;
    Q_EMIT changed();
}

void ExternalWorkAssociationModel::setSubmitting(bool submitting)
{
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    Q_EMIT changed();
}

void ExternalWorkAssociationModel::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    setShouldSaveMap(canRememberMapping());
    const std::vector<Project *> candidates = inferredProjectCandidates();
    if (candidates.size() != 1)
        return;
    const Project *project = candidates.front();
    setClientId(project->client() ? std::optional(project->client()->id()) : std::nullopt);
    setProjectId(project->id());
}

void ExternalWorkAssociationModel::submit()
{
    BackgroundTask::start(
        this, [](QPointer<ExternalWorkAssociationModel> self, CancellationToken) -> QCoro::Task<> {
            if (self)
                co_await self->submitNow();
        });
}

QCoro::Task<> ExternalWorkAssociationModel::submitNow()
{
    const WorkManagementProvider provider = m_pending.item.provider;
    if (!m_clientId) {
        setErrorMessage(Texts::chooseClientError(provider));
        co_return;
    }
    Project *project = Choices::findProject(syncedProjects(), m_projectId);
    if (!project) {
        setErrorMessage(Texts::chooseProjectError(provider));
        co_return;
    }
    setSubmitting(true);
    QPointer<ExternalWorkAssociationModel> self(this);
    ExternalWorkAssociationActions::Request request {m_services, m_pending.item, ModelRef<Project>(project),
        m_pending.startTimer, m_shouldSaveMap && canRememberMapping(), [self] { return !self.isNull(); }};
    ExternalWorkAssociationActions::Outcome outcome;
    if (m_pending.mapOnly)
        outcome = co_await ExternalWorkAssociationActions::saveMap(std::move(request));
    else
        outcome = co_await ExternalWorkAssociationActions::importItem(std::move(request));
    if (!self)
        co_return;
    if (outcome.errorMessage)
        setErrorMessage(*outcome.errorMessage);
    if (outcome.result && m_onFinished)
        m_onFinished(*outcome.result);
    if (!self)
        co_return;
    if (outcome.dismiss)
        Q_EMIT dismissRequested();
    setSubmitting(false);
}

void ExternalWorkAssociationModel::cancel()
{
    if (m_onCancelled)
        m_onCancelled();
    Q_EMIT dismissRequested();
}
