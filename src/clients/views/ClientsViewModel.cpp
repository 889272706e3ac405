#include "clients/views/ClientsViewModel.h"

#include "backend/AuthController.h"
#include "clients/ClientDashboardStatsService.h"
#include "clients/ClientInsightsService.h"
#include "clients/views/ClientCardTexts.h"
#include "clients/views/ClientDetailModel.h"
#include "clients/views/ClientListModel.h"
#include "clients/views/ClientOrder.h"
#include "clients/views/ClientsInspectorModel.h"
#include "clients/views/ProjectDetailModel.h"
#include "models/Client.h"
#include "models/Invoice.h"
#include "models/InvoicePayment.h"
#include "models/Project.h"
#include "models/TaskItem.h"
#include "models/TimeEntry.h"
#include "money/WorkspaceCurrency.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/store/ModelContext.h"

#include <QHash>
#include <QTimer>

using namespace Qt::StringLiterals;

ClientsViewModel::ClientsViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clients(new ClientListModel(this))
    , m_detail(new ClientDetailModel(this))
    , m_inspector(new ClientsInspectorModel(m_services.editors, this))
    , m_insights(new ClientInsightsService(m_services.backend, this))
    , m_activity(new ClientInvoiceActivityModel(
          {m_services.context, m_services.backend, m_services.clock, m_services.scope, m_services.zone},
          this))
{
    makeInvoiceSheets();
    connect(m_services.context, &ModelContext::changed, this, &ClientsViewModel::onStoreChanged);
    connect(m_services.auth, &AuthController::userRoleChanged, this, [this] {
        Q_EMIT roleChanged();
        rebuildList();
        rebuildDetail();
    });
    connect(
        m_services.auth, &AuthController::workspaceIdChanged, this, &ClientsViewModel::onWorkspaceChanged);
    connect(m_insights, &ClientInsightsService::insightsStateChanged, this,
        &ClientsViewModel::insightsVisibilityChanged);
    m_navigationObservation
        = m_services.notifications->observe(AppNotificationName::clientsProjectNavigationRequest, this,
            [this](const AppNotification &notification) { onNavigationRequest(notification); });
    connect(m_inspector, &ClientsInspectorModel::projectDeleted, this, [this](const QUuid &projectId) {
        if (m_projectDetail && m_projectDetail->projectIdText() == projectId.toString(QUuid::WithoutBraces))
            showProject(nullptr);
    });
    // A client just made is the one shown, as a person expects after Create.
    connect(m_inspector, &ClientsInspectorModel::clientCreated, this,
        [this](const QUuid &clientId) { selectClient(clientId.toString(QUuid::WithoutBraces)); });
    m_newClientObservation = m_services.notifications->observe(
        AppNotificationName::requestNewClient, this, [this](const AppNotification &) { newClient(); });
    refreshClientMetrics();
}

ClientsViewModel::~ClientsViewModel() = default;

void ClientsViewModel::screenShown()
{
    // Hours are followed only here: a save of entries since, or a later moment, counts again.
    if (m_savedSinceMetrics || !m_metricsAt.isValid()
        || qAbs(m_metricsAt.msecsTo(m_services.clock->now())) >= 1000)
        refreshClientMetrics();
    emptyBreadcrumbs();
    Q_EMIT focusSearchRequested();
}

void ClientsViewModel::screenHidden()
{
    emptyBreadcrumbs();
}

void ClientsViewModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    rebuildList();
}

QString ClientsViewModel::sortModeRaw() const
{
    return m_services.settings->text(sortModeKey).value_or(u"alphabetical"_s);
}

void ClientsViewModel::setSortModeRaw(const QString &raw)
{
    if (sortModeRaw() == raw)
        return;
    m_services.settings->setValue(sortModeKey, raw);
    Q_EMIT sortModeRawChanged();
    rebuildList();
}

QVariantList ClientsViewModel::sortModes()
{
    QVariantList modes;
    for (const ClientSortMode mode : {ClientSortMode::Alphabetical, ClientSortMode::Freshness})
        modes.append(
            QVariantMap {{u"raw"_s, ClientOrder::rawValue(mode)}, {u"label"_s, ClientOrder::label(mode)}});
    return modes;
}

void ClientsViewModel::setShowArchivedClients(bool show)
{
    if (m_showArchivedClients == show)
        return;
    m_showArchivedClients = show;
    Q_EMIT showArchivedClientsChanged();
    rebuildList();
}

void ClientsViewModel::setShowArchivedProjects(bool show)
{
    if (m_showArchivedProjects == show)
        return;
    m_showArchivedProjects = show;
    Q_EMIT showArchivedProjectsChanged();
    refreshClientMetrics();
}

bool ClientsViewModel::canManage() const
{
    return m_services.auth->isOwnerOrAdmin();
}

QString ClientsViewModel::emptyText() const
{
    return canManage() ? u"No clients yet.\nClick Add Client to create one."_s
                       : u"No clients yet.\nAsk an owner or admin to create one."_s;
}

bool ClientsViewModel::showsInsights() const
{
    const Client *client = selectedClient();
    return client && client->supabaseId()
        && m_insights->insightsState().kind != ClientInsightsState::Kind::Idle;
}

std::vector<Client *> ClientsViewModel::visibleClients() const
{
    return ClientOrder::visibleClients(m_services.context->fetch<Client>(), m_services.auth->workspaceId(),
        m_showArchivedClients, m_searchText, sortModeRaw(), m_metrics);
}

void ClientsViewModel::refreshClientMetrics()
{
    m_metricsAt = m_services.clock->now();
    m_savedSinceMetrics = false;
    m_metrics = ClientMetrics::compute(*m_services.context, m_services.auth->workspaceId(),
        m_showArchivedProjects, m_metricsAt, m_services.zone);
    rebuildList();
    rebuildDetail();
}

void ClientsViewModel::onStoreChanged(const ModelChange &change)
{
    m_savedSinceMetrics = true;
    // A client deleted elsewhere leaves the detail.
    if (!m_selected.get() && !selectedClientIdText().isEmpty())
        setSelectedClient(nullptr);
    // So does a project deleted while its page was open.
    if (m_projectDetail && !m_projectDetail->hasProject())
        showProject(nullptr);
    // A rename while the page is open shows in the breadcrumb at once.
    const Project *shown = m_projectDetail ? m_projectDetail->project() : nullptr;
    if (shown && (change.touches<Client>() || change.touches<Project>()))
        nameBreadcrumbs(*shown);
    if (change.touches<Client>() || change.touches<Project>() || change.touches<TaskItem>()
        || change.touches<Invoice>() || change.touches<InvoicePayment>())
        refreshClientMetrics();
    markInsightsOutdated(change);
}

void ClientsViewModel::markInsightsOutdated(const ModelChange &change)
{
    if (!change.touches<Project>() && !change.touches<TaskItem>() && !change.touches<TimeEntry>()
        && !change.touches<Invoice>() && !change.touches<InvoicePayment>())
        return;
    ModelContext &context = *m_services.context;
    for (const QUuid &id : change.objectIds) {
        const Project *project = context.find<Project>(id);
        const TaskItem *task = project ? nullptr : context.find<TaskItem>(id);
        const TimeEntry *entry = project || task ? nullptr : context.find<TimeEntry>(id);
        const Invoice *invoice = project || task || entry ? nullptr : context.find<Invoice>(id);
        const InvoicePayment *payment
            = project || task || entry || invoice ? nullptr : context.find<InvoicePayment>(id);
        if (!project && !task && !entry && !invoice && !payment) {
            // Deleted: whose client it was is not known here.
            if (!context.find<Client>(id)) {
                m_insights->markOutdated(std::nullopt);
                return;
            }
            continue;
        }
        if (entry)
            task = entry->task();
        if (task)
            project = task->project();
        if (payment)
            invoice = context.find<Invoice>(payment->invoiceId());
        const Client *client = project ? project->client() : nullptr;
        if (const std::optional<QUuid> clientId
            = client ? client->supabaseId() : (invoice ? invoice->clientSupabaseId() : std::nullopt))
            m_insights->markOutdated(clientId);
    }
}

void ClientsViewModel::onWorkspaceChanged()
{
    // Another workspace's client is not this one's to show.
    if (const Client *client = selectedClient();
        client && client->workspaceId() != m_services.auth->workspaceId())
        setSelectedClient(nullptr);
    refreshClientMetrics();
    loadClientDetail();
}

void ClientsViewModel::rebuildList()
{
    const bool manage = canManage();
    QList<ClientListRow> rows;
    // Every row's sparkline spans the same days: each day's text is made once.
    QHash<QDate, QString> dayTexts;
    for (const Client *client : visibleClients()) {
        const ClientRowMetrics metrics = m_metrics.value(client->id());
        ClientListRow row;
        row.clientId = client->id();
        row.name = client->name();
        if (client->colorHex())
            row.colorHex = *client->colorHex();
        else if (const Project *first = metrics.projectIds.isEmpty()
                ? nullptr
                : m_services.context->find<Project>(metrics.projectIds.first()))
            row.colorHex = first->colorHex();
        else
            row.colorHex = u"#007AFF"_s;
        row.isArchived = client->isArchived();
        row.isSelected = m_selected.get() == client;
        row.projectChip = ClientCardTexts::count(metrics.projectIds.size(), u"project"_s);
        row.taskChip = ClientCardTexts::count(metrics.taskCount, u"task"_s);
        if (manage && metrics.overdueInvoiceCount > 0) {
            row.extraChip = u"%1 overdue"_s.arg(metrics.overdueInvoiceCount);
            row.extraChipWarns = true;
        } else if (manage && (metrics.outstandingBalance > 0 || metrics.owesInOtherCurrencies)) {
            row.extraChip = u"Open balance"_s;
        }
        row.canDelete = manage && !client->supabaseId();
        for (const DayHours &day : metrics.activitySparkline) {
            auto text = dayTexts.constFind(day.day);
            if (text == dayTexts.cend())
                text = dayTexts.insert(day.day, ClientCardTexts::toolTipDay(day.day));
            row.sparkline.append({day.hours, ClientCardTexts::dayToolTip(*text, day.hours)});
        }
        rows.append(std::move(row));
    }
    m_clients->setRows(std::move(rows));
}

void ClientsViewModel::rebuildDetail()
{
    const Client *client = selectedClient();
    const ClientRowMetrics metrics = client ? m_metrics.value(client->id()) : ClientRowMetrics();
    ClientDetailContents::Inputs inputs;
    inputs.context = m_services.context;
    inputs.client = client;
    inputs.metrics = &metrics;
    inputs.stats = m_stats ? &*m_stats : nullptr;
    inputs.statsLoading = m_statsLoading;
    inputs.canManage = canManage();
    inputs.currencyCode = WorkspaceCurrency::code(*m_services.context, m_services.auth->workspaceId());
    inputs.now = m_services.clock->now();
    inputs.zone = m_services.zone;
    m_detail->setContent(ClientDetailContents::build(inputs));
    m_activity->show(m_selected.get(), metrics.invoiceIds);
}

QString ClientsViewModel::selectedClientIdText() const
{
    return m_detail->content().clientId;
}

void ClientsViewModel::setSelectedClient(Client *client)
{
    const bool same = m_selected.get() == client && (client || selectedClientIdText().isEmpty());
    m_selected = ModelRef<Client>(client);
    if (same)
        return;
    loadClientDetail();
    rebuildList();
    Q_EMIT selectionChanged();
    Q_EMIT insightsVisibilityChanged();
}

void ClientsViewModel::loadClientDetail()
{
    Client *client = selectedClient();
    m_stats.reset();
    m_statsLoading = client != nullptr;
    const quint64 generation = ++m_statsGeneration;
    if (client) {
        // On the next turn, so the detail shows its loading state first. A result for a client
        // no longer shown (or an older load) is dropped.
        QTimer::singleShot(0, this, [this, generation, ref = ModelRef<Client>(client)] {
            Client *shown = ref.get();
            if (generation != m_statsGeneration || !shown || shown != selectedClient())
                return;
            ClientDashboardStatsService service(
                *m_services.context, *m_services.settings, m_services.auth->workspaceId());
            m_stats = service.computeStats(*shown, m_services.clock->now(), m_services.zone);
            m_statsLoading = false;
            rebuildDetail();
        });
    }
    const std::optional<QUuid> workspaceId = m_services.auth->workspaceId();
    if (client && client->supabaseId() && workspaceId)
        m_insights->fetchInsights(*client->supabaseId(), *workspaceId, false);
    else
        m_insights->reset();
    rebuildDetail();
    m_activity->loadReminderLog();
}

void ClientsViewModel::selectClient(const QString &clientId)
{
    if (Client *client = clientById(clientId))
        setSelectedClient(client);
    emptyBreadcrumbs();
}

void ClientsViewModel::moveSelection(int step)
{
    const std::vector<Client *> visible = visibleClients();
    if (visible.empty())
        return;
    const auto at = std::find(visible.begin(), visible.end(), selectedClient());
    Client *next = nullptr;
    if (at == visible.end()) {
        next = step < 0 ? visible.back() : visible.front();
    } else {
        const qsizetype index
            = std::clamp<qsizetype>(qsizetype(at - visible.begin()) + step, 0, qsizetype(visible.size()) - 1);
        next = visible[size_t(index)];
    }
    setSelectedClient(next);
    emptyBreadcrumbs();
}

bool ClientsViewModel::handleListKey(int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    moveSelection(key == Qt::Key_Up ? -1 : 1);
    return true;
}

void ClientsViewModel::onNavigationRequest(const AppNotification &notification)
{
    const auto target = notification.objectAs<ClientsProjectNavigationTarget>();
    if (!target)
        return;
    switch (target->kind()) {
    case ClientsProjectNavigationTarget::Kind::Clients:
        showProject(nullptr);
        setSelectedClient(nullptr);
        setSearchText(QString());
        Q_EMIT focusSearchRequested();
        break;
    case ClientsProjectNavigationTarget::Kind::Client:
        showProject(nullptr);
        if (Client *client = m_services.context->find<Client>(target->id())) {
            setSelectedClient(client);
            setSearchText(QString());
        }
        Q_EMIT focusSearchRequested();
        break;
    case ClientsProjectNavigationTarget::Kind::Project:
        if (Project *project = m_services.context->find<Project>(target->id())) {
            setSelectedClient(project->client());
            setSearchText(QString());
            showProject(project);
        }
        break;
    }
    emptyBreadcrumbs();
}

void ClientsViewModel::emptyBreadcrumbs()
{
    // The main window shows these; only an open project page writes them.
    Settings &settings = *m_services.settings;
    for (const QString &key : {u"clientsBreadcrumbClient"_s, u"clientsBreadcrumbProject"_s}) {
        if (!settings.text(key).value_or(QString()).isEmpty())
            settings.setValue(key, QString());
    }
}

Client *ClientsViewModel::clientById(const QString &idText) const
{
    const QUuid id = QUuid::fromString(idText);
    return id.isNull() ? nullptr : m_services.context->find<Client>(id);
}

Project *ClientsViewModel::projectById(const QString &idText) const
{
    const QUuid id = QUuid::fromString(idText);
    return id.isNull() ? nullptr : m_services.context->find<Project>(id);
}

void ClientsViewModel::openProject(const QString &projectId)
{
    Project *project = projectById(projectId);
    if (!project)
        return;
    showProject(project);
    nameBreadcrumbs(*project);
}

void ClientsViewModel::nameBreadcrumbs(const Project &project)
{
    // Only an opened card names its project in the main window's breadcrumb.
    const Client *client = project.client();
    const QString clientName = client ? client->name() : QString();
    for (const auto &[key, name] : {std::pair {u"clientsBreadcrumbClient"_s, clientName},
             std::pair {u"clientsBreadcrumbProject"_s, project.name()}}) {
        if (m_services.settings->text(key).value_or(QString()) != name)
            m_services.settings->setValue(key, name);
    }
}

void ClientsViewModel::closeProject()
{
    showProject(nullptr);
    emptyBreadcrumbs();
}

void ClientsViewModel::showProject(Project *project)
{
    if (!project && !m_projectDetail)
        return;
    // A page per project: nothing of the last project's page carries over.
    if (m_projectDetail)
        m_projectDetail->deleteLater();
    m_projectDetail = nullptr;
    if (project) {
        ProjectDetailModel::Services services;
        services.context = m_services.context;
        services.auth = m_services.auth;
        services.flags = m_services.releaseFlags;
        services.workManagement = m_services.workManagement;
        services.settings = m_services.settings;
        services.clock = m_services.clock;
        services.backend = m_services.backend;
        services.notifications = m_services.notifications;
        services.zone = m_services.zone;
        services.newTask = m_services.newTaskForProject;
        const QString projectId = project->id().toString(QUuid::WithoutBraces);
        services.editProject = [this, projectId] { editProject(projectId); };
        m_projectDetail = new ProjectDetailModel(*project, std::move(services), this);
    }
    Q_EMIT projectDetailChanged();
}
