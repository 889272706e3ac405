#include "workmanagement/views/IntegrationManageModel.h"

#include "backend/AuthController.h"
#include "models/Project.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/links/BrowserOpener.h"
#include "platform/links/WebLink.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/WorkManagementError.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationChoices.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"
#include "workmanagement/views/IntegrationManageRules.h"

using namespace Qt::StringLiterals;

IntegrationManageModel::IntegrationManageModel(QObject *parent)
    : QObject(parent)
{
}

IntegrationManageModel::IntegrationManageModel(
    ExternalWorkEnvironment *environment, WorkManagementProvider provider, QObject *parent)
    : QObject(parent)
    , m_provider(provider)
{
    setEnvironment(environment);
}

void IntegrationManageModel::setEnvironment(ExternalWorkEnvironment *environment)
{
    if (m_environment == environment)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_environment = environment;
    attach();
    Q_EMIT changed();
}

void IntegrationManageModel::attach()
{
    if (!m_environment)
        return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    if (WorkManagementService *work = s.workManagement) {
        for (auto signal : {&WorkManagementService::statesChanged, &WorkManagementService::projectsChanged,
                 &WorkManagementService::issuesChanged, &WorkManagementService::projectLinksChanged,
                 &WorkManagementService::loadingChanged, &WorkManagementService::lastErrorChanged})
            m_connections.append(QObject::connect(work, signal, this, &IntegrationManageModel::changed));
    }
    if (s.context)
        m_connections.append(
            QObject::connect(s.context, &ModelContext::changed, this, &IntegrationManageModel::changed));
    if (s.auth)
        m_connections.append(QObject::connect(
            s.auth, &AuthController::workspaceIdChanged, this, &IntegrationManageModel::changed));
}

QString IntegrationManageModel::providerRawValue() const
{
    return workManagementProviderRawValue(m_provider);
}

void IntegrationManageModel::setProviderRawValue(const QString &raw)
{
    const std::optional<WorkManagementProvider> provider = workManagementProviderFromRawValue(raw);
    if (!provider || *provider == m_provider)
        return;
    m_provider = *provider;
    Q_EMIT changed();
}

QString IntegrationManageModel::displayName() const
{
    return workManagementProviderDisplayName(m_provider);
}

std::optional<WorkManagementProviderState> IntegrationManageModel::providerState() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work ? work->state(m_provider) : std::nullopt;
}

bool IntegrationManageModel::isConnected() const
{
    const std::optional<WorkManagementProviderState> state = providerState();
    return state && state->connected;
}

QString IntegrationManageModel::accountLine() const
{
    return IntegrationManageRules::accountLine(providerState(), m_provider);
}

std::optional<QString> IntegrationManageModel::availabilityMessage() const
{
    return IntegrationManageRules::availabilityMessage(providerState(), m_provider);
}

bool IntegrationManageModel::canConnect() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && IntegrationManageRules::canConnect(providerState(), work->isStartingConnection());
}

bool IntegrationManageModel::isRefreshing() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && work->isRefreshing();
}

bool IntegrationManageModel::isDisconnecting() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && work->isDisconnecting();
}

// Project map

std::vector<Project *> IntegrationManageModel::linkableProjects() const
{
    if (!m_environment || !m_environment->services().context)
        return {};
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    return ExternalWorkAssociationChoices::syncedProjects(
        *s.context, s.auth ? s.auth->workspaceId() : std::nullopt);
}

QVariantList IntegrationManageModel::appProjectOptions() const
{
    QVariantList options {QVariantMap {{u"value"_s, QString()}, {u"label"_s, u"Choose Velto project"_s}}};
    for (const Project *project : linkableProjects())
        options.append(QVariantMap {
            {u"value"_s, project->id().toString(QUuid::WithoutBraces)}, {u"label"_s, project->name()}});
    return options;
}

void IntegrationManageModel::setSelectedVeltoProjectId(const std::optional<QUuid> &id)
{
    if (m_selectedVeltoProjectId == id)
        return;
    m_selectedVeltoProjectId = id;
    Q_EMIT changed();
}

QString IntegrationManageModel::selectedVeltoProjectText() const
{
    return m_selectedVeltoProjectId ? m_selectedVeltoProjectId->toString(QUuid::WithoutBraces) : QString();
}

void IntegrationManageModel::setSelectedVeltoProjectText(const QString &id)
{
    const QUuid parsed = QUuid::fromString(id);
    setSelectedVeltoProjectId(parsed.isNull() ? std::nullopt : std::optional(parsed));
}

QVariantList IntegrationManageModel::externalProjectOptions() const
{
    QVariantList options {
        QVariantMap {{u"value"_s, QString()}, {u"label"_s, u"Choose "_s + displayName() + u" project"_s}}};
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (work) {
        for (const WorkManagementExternalProject &project : work->projects(m_provider))
            options.append(QVariantMap {{u"value"_s, project.id}, {u"label"_s, project.optionLabel()}});
    }
    return options;
}

void IntegrationManageModel::setSelectedExternalProjectId(const QString &id)
{
    if (m_selectedExternalProjectId == id)
        return;
    m_selectedExternalProjectId = id;
    Q_EMIT changed();
}

Project *IntegrationManageModel::selectedAppProject() const
{
    if (!m_selectedVeltoProjectId)
        return nullptr;
    for (Project *project : linkableProjects()) {
        if (project->id() == *m_selectedVeltoProjectId)
            return project;
    }
    return nullptr;
}

std::optional<WorkManagementExternalProject> IntegrationManageModel::selectedExternalProject() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (!work)
        return std::nullopt;
    for (const WorkManagementExternalProject &project : work->projects(m_provider)) {
        if (project.id == m_selectedExternalProjectId)
            return project;
    }
    return std::nullopt;
}

bool IntegrationManageModel::canSaveProjectMap() const
{
    const Project *app = selectedAppProject();
    return IntegrationManageRules::canSaveProjectMap(app && app->supabaseId(),
        selectedExternalProject().has_value(), providerState(), isSavingProjectLink());
}

bool IntegrationManageModel::isSavingProjectLink() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && work->isSavingProjectLink();
}

QVariantList IntegrationManageModel::links() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (!work)
        return {};
    QHash<QUuid, QString> names;
    for (const Project *project : linkableProjects())
        if (!names.contains(*project->supabaseId()))
            names.insert(*project->supabaseId(), project->name());
    QVariantList rows;
    for (const WorkManagementProjectLink &link : work->projectLinks(m_provider))
        rows.append(QVariantMap {{u"id"_s, link.id},
            {u"appName"_s, IntegrationManageRules::linkAppProjectLabel(link, names)},
            {u"externalName"_s, IntegrationManageRules::linkExternalProjectLabel(link)},
            {u"externalCaption"_s, IntegrationManageRules::linkExternalProjectCaption(link, m_provider)},
            {u"removing"_s, work->deletingProjectLinkIds().contains(link.id)}});
    return rows;
}

// Task scope preview

QVariantList IntegrationManageModel::scopeOptions() const
{
    QVariantList options {QVariantMap {{u"value"_s, QString()}, {u"label"_s, u"Assigned to me"_s}}};
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (work) {
        for (const WorkManagementExternalProject &project : work->projects(m_provider))
            options.append(QVariantMap {{u"value"_s, project.id}, {u"label"_s, project.optionLabel()}});
    }
    return options;
}

void IntegrationManageModel::setIssueScopeProjectId(const QString &id)
{
    if (m_issueScopeProjectId == id)
        return;
    m_issueScopeProjectId = id;
    Q_EMIT changed();
    startAction([](IntegrationManageModel *self) { return self->loadScopedIssues(); });
}

bool IntegrationManageModel::isLoadingIssues() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && work->isLoadingIssues();
}

QVariantList IntegrationManageModel::previewRows() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (!work)
        return {};
    QVariantList rows;
    for (const WorkManagementExternalIssue &issue : work->issues(m_provider)) {
        const std::optional<QUrl> url = issue.url ? WebLink::fromText(*issue.url) : std::nullopt;
        rows.append(
            QVariantMap {{u"id"_s, issue.id}, {u"title"_s, IntegrationManageRules::previewTitleLine(issue)},
                {u"projectName"_s, issue.project ? issue.project->name.value_or(QString()) : QString()},
                {u"stateName"_s, issue.state ? issue.state->name.value_or(QString()) : QString()},
                {u"openURL"_s, url ? url->toString() : QString()}});
    }
    return rows;
}

QString IntegrationManageModel::lastError() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work ? work->lastErrorText() : QString();
}

void IntegrationManageModel::setMessage(std::optional<QString> message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT changed();
}

// Actions

void IntegrationManageModel::appear()
{
    if (!m_selectedVeltoProjectId) {
        const std::vector<Project *> linkable = linkableProjects();
        if (!linkable.empty())
            setSelectedVeltoProjectId(linkable.front()->id());
    }
    refresh();
}

void IntegrationManageModel::refresh()
{
    startAction([](IntegrationManageModel *self) { return self->refreshAll(); });
}

void IntegrationManageModel::refreshTasks()
{
    startAction([](IntegrationManageModel *self) { return self->loadScopedIssues(); });
}

void IntegrationManageModel::connectProvider()
{
    startAction([](IntegrationManageModel *self) { return self->connect(); });
}

void IntegrationManageModel::disconnectProvider()
{
    startAction([](IntegrationManageModel *self) { return self->disconnect(); });
}

void IntegrationManageModel::saveMap()
{
    startAction([](IntegrationManageModel *self) { return self->saveProjectMap(); });
}

void IntegrationManageModel::removeLink(const QString &linkId)
{
    startAction([linkId](IntegrationManageModel *self) { return self->removeProjectLink(linkId); });
}

bool IntegrationManageModel::openLink(const QString &url)
{
    const std::optional<QUrl> link = WebLink::fromText(url);
    return link && m_environment && m_environment->services().browser->open(*link);
}

QCoro::Task<> IntegrationManageModel::refreshAll()
{
    QPointer<IntegrationManageModel> self(this);
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    if (!work)
        co_return;
    co_await work->refreshState();
    if (!self || !work || !isConnected())
        co_return;
    co_await work->loadProjectLinks(m_provider);
    if (!self || !work)
        co_return;
    co_await work->loadProjects(m_provider);
    if (!self || !work)
        co_return;
    co_await loadScopedIssues();
}

QCoro::Task<> IntegrationManageModel::loadScopedIssues()
{
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    if (!work || !isConnected())
        co_return;
    // A named argument: g++ 12 may destroy a temporary of a co_await expression twice.
    std::optional<QString> projectId;
    if (!m_issueScopeProjectId.isEmpty())
        projectId = m_issueScopeProjectId;
    co_await work->loadIssues(m_provider, projectId);
}

QCoro::Task<> IntegrationManageModel::connect()
{
    QPointer<IntegrationManageModel> self(this);
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    if (!work)
        co_return;
    std::optional<QString> failure;
    QUrl page;
    try {
        page = co_await work->startConnection(m_provider);
    } catch (const std::exception &error) {
        failure = WorkManagementError::messageFor(error);
    }
    if (!self || !work || !m_environment)
        co_return;
    // Only a web page is handed to the browser: the answer is outside text.
    if (!failure && !WebLink::openable(page))
        failure = WorkManagementError::invalidAuthorizeURL().message();
    if (failure) {
        setMessage(std::nullopt);
        work->setLastError(failure);
        co_return;
    }
    m_environment->services().browser->open(page);
    setMessage(displayName() + u" authorization opened in your browser."_s);
}

QCoro::Task<> IntegrationManageModel::disconnect()
{
    QPointer<IntegrationManageModel> self(this);
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    if (!work)
        co_return;
    co_await work->disconnect(m_provider);
    if (!self || !work)
        co_return;
    setMessage(work->lastError() ? std::nullopt : std::optional(displayName() + u" disconnected."_s));
}

QCoro::Task<> IntegrationManageModel::saveProjectMap()
{
    QPointer<IntegrationManageModel> self(this);
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    Project *app = selectedAppProject();
    const std::optional<WorkManagementExternalProject> external = selectedExternalProject();
    if (!work || !app || !app->supabaseId() || !external)
        co_return;
    co_await work->saveProjectLink(m_provider, *app->supabaseId(), *external);
    if (!self || !work)
        co_return;
    setMessage(work->lastError() ? std::nullopt : std::optional(u"Project map saved."_s));
}

QCoro::Task<> IntegrationManageModel::removeProjectLink(QString linkId)
{
    QPointer<WorkManagementService> work(m_environment ? m_environment->services().workManagement : nullptr);
    if (work)
        co_await work->deleteProjectLink(m_provider, linkId);
}

void IntegrationManageModel::startAction(std::function<QCoro::Task<>(IntegrationManageModel *)> body)
{
    BackgroundTask::start(this,
        [body = std::move(body)](QPointer<IntegrationManageModel> self, CancellationToken) -> QCoro::Task<> {
            co_await body(self.data());
            if (self)
                Q_EMIT self->actionFinished();
        });
}
