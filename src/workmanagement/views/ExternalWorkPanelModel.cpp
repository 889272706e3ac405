#include "workmanagement/views/ExternalWorkPanelModel.h"

#include "backend/AuthController.h"
#include "backend/BackendConnection.h"
#include "backend/ReleaseFlagService.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/store/ModelContext.h"
#include "workmanagement/WorkManagementService.h"
#include "workmanagement/views/ExternalWorkAssociationChoices.h"
#include "workmanagement/views/ExternalWorkAssociationModel.h"
#include "workmanagement/views/ExternalWorkEnvironment.h"
#include "workmanagement/views/ExternalWorkItemListModel.h"

using namespace Qt::StringLiterals;

ExternalWorkPanelModel::ExternalWorkPanelModel(QObject *parent)
    : ExternalWorkPanelModel(nullptr, parent)
{
}

ExternalWorkPanelModel::ExternalWorkPanelModel(ExternalWorkEnvironment *environment, QObject *parent)
    : QObject(parent)
    , m_items(new ExternalWorkItemListModel(this))
{
    // "Synced 2 min. ago" moves on while the screen is up.
    m_syncTick.setInterval(30'000);
    QObject::connect(&m_syncTick, &QTimer::timeout, this, &ExternalWorkPanelModel::changed);
    setEnvironment(environment);
}

ExternalWorkPanelModel::~ExternalWorkPanelModel()
{
    if (m_sheet)
        delete m_sheet;
}

void ExternalWorkPanelModel::setEnvironment(ExternalWorkEnvironment *environment)
{
    if (m_environment == environment)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_environment = environment;
    attach();
    Q_EMIT environmentChanged();
}

void ExternalWorkPanelModel::attach()
{
    if (!m_environment)
        return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    const auto follow = [this](auto *sender, auto signal, void (ExternalWorkPanelModel::*slot)()) {
        if (sender)
            m_connections.append(QObject::connect(sender, signal, this, slot));
    };
    follow(s.workManagement, &WorkManagementService::issuesChanged, &ExternalWorkPanelModel::storeChanged);
    for (auto signal : {&WorkManagementService::statesChanged, &WorkManagementService::projectsChanged,
             &WorkManagementService::loadingChanged, &WorkManagementService::cacheChanged})
        follow(s.workManagement, signal, &ExternalWorkPanelModel::servicesChanged);
    follow(
        s.workManagement, &WorkManagementService::projectLinksChanged, &ExternalWorkPanelModel::linksChanged);
    follow(s.flags, &ReleaseFlagService::flagsChanged, &ExternalWorkPanelModel::servicesChanged);
    follow(s.connection, &BackendConnection::reachabilityChanged, &ExternalWorkPanelModel::servicesChanged);
    follow(s.auth, &AuthController::userRoleChanged, &ExternalWorkPanelModel::servicesChanged);
    follow(s.auth, &AuthController::workspaceIdChanged, &ExternalWorkPanelModel::storeChanged);
    if (s.context)
        m_connections.append(
            QObject::connect(s.context, &ModelContext::changed, this, &ExternalWorkPanelModel::storeChanged));
    m_syncTick.start();
    storeChanged();
}

void ExternalWorkPanelModel::servicesChanged()
{
    m_matchesCurrent = false;
    rebuildRows();
    Q_EMIT changed();
}

void ExternalWorkPanelModel::storeChanged()
{
    if (!m_environment)
        return;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    const std::optional<QUuid> workspaceId = s.auth ? s.auth->workspaceId() : std::nullopt;
    const size_t linkableBefore = m_linkable.size();
    m_linkable.clear();
    m_tasks.clear();
    if (s.context) {
        m_linkable = ExternalWorkAssociationChoices::syncedProjects(*s.context, workspaceId);
        FetchDescriptor<TaskItem> tasks;
        // Only a note that names an address ("Imported from Linear: …") links a task: the others
        // are left out before the sort by name, which would otherwise order every task.
        tasks.predicate = [&workspaceId](const TaskItem &task) {
            return task.note() && task.note()->contains(u':') && task.belongsToWorkspace(workspaceId);
        };
        tasks.sortBy.push_back(SortDescriptor<TaskItem>::by(&TaskItem::name));
        m_tasks = s.context->fetch(tasks);
    }
    if (m_linkable.size() != linkableBefore)
        clearStaleFallbackProject();
    recomputeMatches();
}

void ExternalWorkPanelModel::recomputeMatches()
{
    if (!m_environment || !m_environment->services().workManagement) {
        m_matches = {};
    } else {
        const WorkManagementService &work = *m_environment->services().workManagement;
        m_matches = ExternalWorkMatching::recompute(
            {allItems(), m_tasks, m_linkable, work.linearProjectLinks(), work.asanaProjectLinks()});
    }
    m_matchesCurrent = true;
    rebuildRows();
    Q_EMIT changed();
}

void ExternalWorkPanelModel::linksChanged()
{
    m_matchesCurrent = false;
}

void ExternalWorkPanelModel::clearStaleFallbackProject()
{
    if (m_selectedFallbackProjectId && !selectedFallbackProject())
        setSelectedFallbackProjectId(std::nullopt);
}

void ExternalWorkPanelModel::rebuildRows()
{
    ExternalWorkRowInputs in;
    in.matches = &m_matches;
    in.fallback = selectedFallbackProject();
    in.filter = m_filter;
    in.activeItemId = m_activeItemId;
    in.hasLinkableProjects = !m_linkable.empty();
    in.managesWorkspace = managesWorkspace();
    if (m_environment) {
        const ExternalWorkEnvironment::Services &s = m_environment->services();
        in.isImportingTask = s.workManagement && s.workManagement->isImportingTask();
        in.now = m_environment->now();
        in.zone = s.zone;
    }
    QList<ExternalWorkRow> rows;
    for (const ExternalWorkItem &item : visibleItems())
        rows.append(ExternalWorkRows::describe(item, in));
    m_items->setRows(std::move(rows));
}

// Derived values

QList<ExternalWorkItem> ExternalWorkPanelModel::allItems() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (!work)
        return {};
    return ExternalWorkInbox::allItems(work->linearIssues(), work->asanaIssues());
}

QList<ExternalWorkItem> ExternalWorkPanelModel::visibleItems() const
{
    const QTimeZone zone = m_environment ? m_environment->services().zone : QTimeZone::systemTimeZone();
    return ExternalWorkInbox::visibleItems(allItems(), m_filter, m_searchText, m_matches, zone);
}

Project *ExternalWorkPanelModel::selectedFallbackProject() const
{
    if (!m_selectedFallbackProjectId)
        return nullptr;
    for (Project *project : m_linkable) {
        if (project->id() == *m_selectedFallbackProjectId)
            return project;
    }
    return nullptr;
}

bool ExternalWorkPanelModel::hasConnectedProvider() const
{
    if (!m_environment || !m_environment->services().workManagement)
        return false;
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    return ExternalWorkInbox::hasConnectedProvider(s.flags ? s.flags->flags() : QHash<QString, bool>(),
        s.workManagement->linearState(), s.workManagement->asanaState());
}

bool ExternalWorkPanelModel::managesWorkspace() const
{
    const AuthController *auth = m_environment ? m_environment->services().auth : nullptr;
    return auth && auth->isOwnerOrAdmin();
}

bool ExternalWorkPanelModel::isLoading() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && (work->isRefreshing() || work->isLoadingIssues() || work->isLoadingProjects());
}

QString ExternalWorkPanelModel::countsText() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return ExternalWorkInbox::providerCountsText(
        work ? work->linearIssues().size() : 0, work ? work->asanaIssues().size() : 0);
}

QString ExternalWorkPanelModel::syncText() const
{
    if (!m_environment)
        return ExternalWorkInbox::syncText(std::nullopt, std::nullopt, {});
    const WorkManagementService *work = m_environment->services().workManagement;
    return ExternalWorkInbox::syncText(
        m_lastSyncAt, work ? work->lastExternalWorkRefreshAt() : std::nullopt, m_environment->now());
}

int ExternalWorkPanelModel::newItemCount() const
{
    return ExternalWorkInbox::newItemCount(allItems(), m_seen);
}

QVariantList ExternalWorkPanelModel::linearScopeOptions() const
{
    QVariantList options {QVariantMap {{u"value"_s, QString()}, {u"label"_s, u"Assigned Linear issues"_s}}};
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (work) {
        for (const WorkManagementExternalProject &project : work->projects(WorkManagementProvider::Linear))
            options.append(QVariantMap {{u"value"_s, project.id}, {u"label"_s, project.optionLabel()}});
    }
    return options;
}

bool ExternalWorkPanelModel::linearScopeEnabled() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    return work && work->isConnected(WorkManagementProvider::Linear) && m_filter != ProviderFilter::Asana;
}

QVariantList ExternalWorkPanelModel::fallbackOptions() const
{
    QVariantList options {QVariantMap {{u"value"_s, QString()}, {u"label"_s, u"Ask when no map"_s}}};
    for (const Project *project : m_linkable)
        options.append(QVariantMap {{u"value"_s, project->id().toString(QUuid::WithoutBraces)},
            {u"label"_s, ExternalWorkMatching::projectDisplayName(*project)}});
    return options;
}

QString ExternalWorkPanelModel::listState() const
{
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (work && work->isLoadingIssues() && allItems().isEmpty() && offlineText().isEmpty())
        return u"loading"_s;
    return m_items->rowCount() > 0 ? u"rows"_s : u"empty"_s;
}

QString ExternalWorkPanelModel::offlineText() const
{
    const BackendConnection *connection = m_environment ? m_environment->services().connection : nullptr;
    return connection ? connection->statusText() : QString();
}

QString ExternalWorkPanelModel::emptyTitle() const
{
    return ExternalWorkInbox::emptyTitle(m_searchText);
}

QString ExternalWorkPanelModel::emptyIcon() const
{
    return ExternalWorkInbox::emptyIcon(m_searchText);
}

QString ExternalWorkPanelModel::emptyMessage() const
{
    std::optional<QString> scope;
    const WorkManagementService *work = m_environment ? m_environment->services().workManagement : nullptr;
    if (work) {
        for (const WorkManagementExternalProject &project : work->projects(WorkManagementProvider::Linear)) {
            if (project.id == m_selectedLinearProjectId) {
                scope = project.optionLabel();
                break;
            }
        }
    }
    return ExternalWorkInbox::emptyMessage(m_searchText, m_filter, scope);
}

QVariantList ExternalWorkPanelModel::connectCards() const
{
    if (!m_environment || !m_environment->services().workManagement)
        return {};
    const ExternalWorkEnvironment::Services &s = m_environment->services();
    QVariantList cards;
    for (const ExternalWorkInbox::ConnectCard &card : ExternalWorkInbox::connectCards(
             s.flags ? s.flags->flags() : QHash<QString, bool>(), s.workManagement->linearState(),
             s.workManagement->asanaState(), s.workManagement->isStartingConnection(), managesWorkspace()))
        cards.append(QVariantMap {{u"provider"_s, workManagementProviderRawValue(card.provider)},
            {u"linear"_s, card.provider == WorkManagementProvider::Linear}, {u"title"_s, card.title},
            {u"connectTitle"_s, card.connectTitle}, {u"connectEnabled"_s, card.connectEnabled},
            {u"showsManage"_s, card.showsManage}, {u"notConfigured"_s, card.notConfigured}});
    return cards;
}

// State

void ExternalWorkPanelModel::setFilter(ProviderFilter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    rebuildRows();
    Q_EMIT changed();
}

void ExternalWorkPanelModel::setFilterRawValue(const QString &raw)
{
    if (const std::optional<ProviderFilter> filter = ExternalWorkInbox::filterFromRawValue(raw))
        setFilter(*filter);
}

void ExternalWorkPanelModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    rebuildRows();
    Q_EMIT changed();
}

void ExternalWorkPanelModel::setSelectedLinearProjectId(const QString &id)
{
    if (m_selectedLinearProjectId == id)
        return;
    m_selectedLinearProjectId = id;
    Q_EMIT changed();
    startAction(
        [](ExternalWorkPanelModel *self) { return self->reloadIssues(WorkManagementProvider::Linear); });
}

void ExternalWorkPanelModel::setSelectedFallbackProjectId(const std::optional<QUuid> &id)
{
    if (m_selectedFallbackProjectId == id)
        return;
    m_selectedFallbackProjectId = id;
    rebuildRows();
    Q_EMIT changed();
}

QString ExternalWorkPanelModel::selectedFallbackProjectText() const
{
    return m_selectedFallbackProjectId ? m_selectedFallbackProjectId->toString(QUuid::WithoutBraces)
                                       : QString();
}

void ExternalWorkPanelModel::setSelectedFallbackProjectText(const QString &id)
{
    const QUuid parsed = QUuid::fromString(id);
    setSelectedFallbackProjectId(parsed.isNull() ? std::nullopt : std::optional(parsed));
}

void ExternalWorkPanelModel::setMessage(std::optional<QString> message)
{
    if (message && message->isEmpty())
        message.reset();
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT changed();
}

void ExternalWorkPanelModel::setIssueError(std::optional<QString> error)
{
    if (error && error->isEmpty())
        error.reset();
    if (m_issueError == error)
        return;
    m_issueError = std::move(error);
    Q_EMIT changed();
}

void ExternalWorkPanelModel::setActiveItemId(std::optional<QString> id)
{
    if (m_activeItemId == id)
        return;
    m_activeItemId = std::move(id);
    rebuildRows();
    Q_EMIT changed();
}

std::optional<ExternalWorkItem> ExternalWorkPanelModel::itemWithId(const QString &id) const
{
    for (const ExternalWorkItem &item : allItems()) {
        if (item.id() == id)
            return item;
    }
    return std::nullopt;
}

std::pair<std::optional<QUuid>, std::optional<QUuid>> ExternalWorkPanelModel::scope() const
{
    const AuthController *auth = m_environment ? m_environment->services().auth : nullptr;
    if (!auth)
        return {};
    return {auth->isSignedIn() ? auth->authState().userId() : std::nullopt, auth->workspaceId()};
}

void ExternalWorkPanelModel::startAction(std::function<QCoro::Task<>(ExternalWorkPanelModel *)> body)
{
    BackgroundTask::start(this,
        [body = std::move(body)](QPointer<ExternalWorkPanelModel> self, CancellationToken) -> QCoro::Task<> {
            co_await body(self.data());
            if (self)
                Q_EMIT self->actionFinished();
        });
}
