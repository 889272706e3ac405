#include "team/views/TeamIntegrationsModel.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "invoices/sending/StripeService.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"
#include "team/TeamService.h"
#include "team/WebhookAddress.h"
#include "team/views/WorkspaceIntegrationRows.h"
#include "workmanagement/WorkManagementService.h"

#include <QPointer>

using namespace Qt::StringLiterals;

TeamIntegrationsModel::TeamIntegrationsModel(TeamContext context, Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::move(context))
    , m_services(services)
{
    if (m_context.auth)
        connect(m_context.auth, &AuthController::userRoleChanged, this, &TeamIntegrationsModel::rowsChanged);
    if (m_services.flags)
        connect(
            m_services.flags, &ReleaseFlagService::flagsChanged, this, &TeamIntegrationsModel::rowsChanged);
    if (WorkManagementService *service = m_services.workManagement) {
        for (auto signal : {&WorkManagementService::statesChanged,
                 &WorkManagementService::projectLinksChanged, &WorkManagementService::loadingChanged})
            connect(service, signal, this, &TeamIntegrationsModel::rowsChanged);
    }
    for (auto signal : {&TeamIntegrationsModel::webhooksChanged, &TeamIntegrationsModel::statusChanged})
        connect(this, signal, this, &TeamIntegrationsModel::rowsChanged);
    connect(this, &TeamIntegrationsModel::statusChanged, this, &TeamIntegrationsModel::setupChanged);
}

QVariantList TeamIntegrationsModel::rows() const
{
    WorkspaceIntegrationInputs in;
    in.stripeConnectedAccountId = m_stripeAccountId;
    in.webhooks = m_webhooks;
    in.managesWorkspace = canManage();
    if (m_services.flags)
        in.flags = m_services.flags->flags();
    if (const WorkManagementService *service = m_services.workManagement) {
        in.linearState = service->linearState();
        in.asanaState = service->asanaState();
        in.linearLinkCount = service->linearProjectLinks().size();
        in.asanaLinkCount = service->asanaProjectLinks().size();
        in.isStartingConnection = service->isStartingConnection();
        in.isRefreshing = service->isRefreshing();
        in.isDisconnecting = service->isDisconnecting();
    }
    in.isStartingStripeConnect = m_isStartingStripeConnect;
    in.isLoadingIntegrations = m_isLoadingIntegrations;
    QVariantList rows;
    for (const WorkspaceIntegrationRow &row : WorkspaceIntegrations::rows(in))
        rows.append(row.toVariant());
    return rows;
}

void TeamIntegrationsModel::setLoadingIntegrations(bool loading)
{
    if (m_isLoadingIntegrations == loading)
        return;
    m_isLoadingIntegrations = loading;
    Q_EMIT statusChanged();
}

void TeamIntegrationsModel::setIntegrationError(std::optional<QString> error)
{
    if (m_integrationError == error)
        return;
    m_integrationError = std::move(error);
    Q_EMIT statusChanged();
}

QCoro::Task<> TeamIntegrationsModel::loadIntegrations()
{
    const SessionScope scope = m_context.currentScope();
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId)
        co_return;
    setLoadingIntegrations(true);
    setIntegrationError(std::nullopt);
    QPointer<TeamIntegrationsModel> self = this;
    // Both reads start at once; QCoro's tasks run up to their first suspension when called.
    QCoro::Task<QList<WorkspaceWebhook>> hooksRead = m_context.service->fetchWebhooks(*workspaceId);
    QCoro::Task<QList<WorkspaceIntegrationSettings>> settingsRead
        = m_context.service->fetchIntegrationSettings(*workspaceId);
    std::optional<QString> failure;
    std::optional<QList<WorkspaceWebhook>> hooks;
    std::optional<QList<WorkspaceIntegrationSettings>> settings;
    try {
        hooks = co_await std::move(hooksRead);
    } catch (const TeamError &error) {
        failure = error.message();
    }
    try {
        // After a failed hook read this one is awaited only to end it; its rows are not used.
        settings = co_await std::move(settingsRead);
    } catch (const TeamError &error) {
        if (!failure)
            failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (hooks) {
        m_webhooks = *hooks;
        Q_EMIT webhooksChanged();
    }
    if (hooks && settings) {
        m_stripeAccountId = settings->isEmpty() ? std::nullopt : settings->first().stripeConnectedAccountId;
        Q_EMIT rowsChanged();
    }
    if (failure)
        setIntegrationError(failure);

    if (WorkManagementService *service = m_services.workManagement) {
        co_await service->refreshState();
        for (const WorkManagementProvider provider :
            {WorkManagementProvider::Linear, WorkManagementProvider::Asana}) {
            if (!self || !scope.isCurrent())
                co_return;
            const auto state = [&] {
                return provider == WorkManagementProvider::Linear ? service->linearState()
                                                                  : service->asanaState();
            };
            if (!state() || !state()->externalProjectLinkingEnabled)
                continue;
            co_await service->loadProjectLinks(provider);
            if (!self || !scope.isCurrent())
                co_return;
            if (state() && state()->connected)
                co_await service->loadProjects(provider);
        }
    }
    if (!self || !scope.isCurrent())
        co_return;
    setLoadingIntegrations(false);
}

QCoro::Task<> TeamIntegrationsModel::startPaymentsOnboarding()
{
    const SessionScope scope = m_context.currentScope();
    const std::optional<QUuid> workspaceId = m_context.workspaceId();
    if (!workspaceId) {
        setIntegrationError(u"No workspace selected."_s);
        co_return;
    }
    m_isStartingStripeConnect = true;
    setIntegrationError(std::nullopt);
    Q_EMIT rowsChanged();
    QPointer<TeamIntegrationsModel> self = this;
    std::optional<QUrl> page;
    QString failure;
    try {
        page = co_await m_services.stripe->startConnectOnboarding(*workspaceId);
    } catch (const StripeError &error) {
        failure = error.message();
    }
    if (!self || !scope.isCurrent())
        co_return;
    if (page && !BrowserOpener::isSecurePage(*page)) {
        page.reset();
        failure = u"The payments page is not a secure address, so it was not opened."_s;
    }
    if (page) {
        m_services.browser->open(*page);
        observePaymentsReturn();
        co_await loadIntegrations();
        if (!self || !scope.isCurrent())
            co_return;
    } else {
        setIntegrationError(failure);
    }
    m_isStartingStripeConnect = false;
    Q_EMIT rowsChanged();
}

void TeamIntegrationsModel::observePaymentsReturn()
{
    disconnect(m_returnWatch);
    if (!m_services.activation)
        return;
    // Held by this model: leaving the screen's data (a switch, sign-out, the model going) ends it.
    m_returnWatch = connect(m_services.activation, &AppActivation::becameActive, this, [this] {
        BackgroundTask::start(
            this, [](QPointer<TeamIntegrationsModel> self, CancellationToken) -> QCoro::Task<> {
                co_await self->loadIntegrations();
                if (!self)
                    co_return;
                // Once: the first reload after the return ends the watch.
                if (self->m_returnWatch) {
                    disconnect(self->m_returnWatch);
                    self->m_returnWatch = {};
                }
                Q_EMIT self->actionFinished();
            });
    });
}

void TeamIntegrationsModel::startAction(std::function<QCoro::Task<>(TeamIntegrationsModel *)> body)
{
    BackgroundTask::start(this,
        [body = std::move(body)](QPointer<TeamIntegrationsModel> self, CancellationToken) -> QCoro::Task<> {
            co_await body(self.data());
            if (self)
                Q_EMIT self->actionFinished();
        });
}

void TeamIntegrationsModel::runRowAction(const QString &action)
{
    if (!canManage())
        return;
    if (action == u"payments"_s) {
        if (!m_isStartingStripeConnect)
            startAction([](TeamIntegrationsModel *self) { return self->startPaymentsOnboarding(); });
    } else if (action == u"zapier"_s) {
        m_showZapierSetup = true;
        Q_EMIT setupChanged();
    } else if (action == u"raw"_s) {
        m_showRawWebhookSetup = true;
        Q_EMIT setupChanged();
    } else if (action == u"linear"_s || action == u"asana"_s) {
        m_showLinearManage = action == u"linear"_s;
        m_showAsanaManage = action == u"asana"_s;
        Q_EMIT setupChanged();
    }
}

void TeamIntegrationsModel::closeManageSheet()
{
    if (!m_showLinearManage && !m_showAsanaManage)
        return;
    m_showLinearManage = false;
    m_showAsanaManage = false;
    Q_EMIT setupChanged();
}

void TeamIntegrationsModel::reset()
{
    disconnect(m_returnWatch);
    m_returnWatch = {};
    m_webhooks.clear();
    m_stripeAccountId.reset();
    m_isLoadingIntegrations = false;
    m_integrationError.reset();
    m_integrationStatusMessage.reset();
    m_isStartingStripeConnect = false;
    m_showZapierSetup = false;
    m_showRawWebhookSetup = false;
    m_showLinearManage = false;
    m_showAsanaManage = false;
    m_selectedWebhook.reset();
    m_logs.clear();
    m_isLoadingLogs = false;
    Q_EMIT webhooksChanged();
    Q_EMIT statusChanged();
    Q_EMIT selectionChanged();
    Q_EMIT logsChanged();
}
