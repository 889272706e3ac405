#include "invoices/views/home/InvoicesHomeModel.h"

#include "invoices/NewInvoiceSheetPresenter.h"
#include "invoices/sending/StripeService.h"
#include "models/WorkspaceInvoiceSettings.h"
#include "platform/foundation/AppNotification.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/links/AppActivation.h"
#include "platform/links/BrowserOpener.h"
#include "platform/store/ModelContext.h"
#include "sync/invoices/InvoiceSyncService.h"
#include "sync/invoices/WorkspaceInvoiceSettingsSyncService.h"

using namespace Qt::StringLiterals;

InvoicesHomeModel::InvoicesHomeModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_sheets(new NewInvoiceSheetPresenter(m_deps.sheet, this))
{
    if (m_deps.notifications) {
        m_newInvoiceRequest = m_deps.notifications->observe(
            AppNotificationName::requestNewInvoice, this, [this](const AppNotification &) {
                if (m_shown && m_section == u"Overview"_s)
                    m_sheets->present(std::nullopt);
            });
    }
    connect(m_deps.context, &ModelContext::changed, this, &InvoicesHomeModel::bannerChanged);
    connect(m_deps.stripe, &StripeService::isLoadingChanged, this, &InvoicesHomeModel::bannerChanged);
}

InvoicesHomeModel::~InvoicesHomeModel()
{
    // The watch for the return outlives nothing: it belongs to this screen's model.
    disconnect(m_returnWatch);
}

QStringList InvoicesHomeModel::sections() const
{
    return {u"Overview"_s, u"Invoices"_s};
}

void InvoicesHomeModel::setSelectedSection(const QString &section)
{
    if (m_section == section || !sections().contains(section))
        return;
    m_section = section;
    Q_EMIT sectionChanged();
}

std::optional<QUuid> InvoicesHomeModel::workspaceId() const
{
    return m_deps.scope ? m_deps.scope().workspaceId() : std::nullopt;
}

const WorkspaceInvoiceSettings *InvoicesHomeModel::currentSettings() const
{
    const std::optional<QUuid> workspace = workspaceId();
    // No workspace: no one's settings, so the banner reads not connected.
    if (!workspace)
        return nullptr;
    const WorkspaceInvoiceSettings *unscoped = nullptr;
    for (const WorkspaceInvoiceSettings *settings : m_deps.context->fetch<WorkspaceInvoiceSettings>()) {
        if (settings->workspaceId() == workspace)
            return WorkspaceInvoiceSettings::forWorkspace(*m_deps.context, workspace);
        if (!settings->workspaceId() && (!unscoped || settings->updatedAt() > unscoped->updatedAt()))
            unscoped = settings;
    }
    return unscoped;
}

bool InvoicesHomeModel::isStripeConnected() const
{
    const WorkspaceInvoiceSettings *settings = currentSettings();
    return settings && settings->stripeConnectedAccountId()
        && !settings->stripeConnectedAccountId()->trimmed().isEmpty();
}

QString InvoicesHomeModel::bannerTitle() const
{
    return isStripeConnected() ? u"Stripe payments connected"_s
                               : u"Connect Stripe to collect invoice payments"_s;
}

QString InvoicesHomeModel::bannerSubtitle() const
{
    return isStripeConnected() ? u"Payment links can be included when invoices are sent."_s
                               : u"Set up Stripe Connect so emailed invoices can include checkout links."_s;
}

QString InvoicesHomeModel::buttonTitle() const
{
    return isStripeConnected() ? u"Manage setup"_s : u"Set up Stripe"_s;
}

bool InvoicesHomeModel::canConnect() const
{
    return connectDisabledReason().isEmpty();
}

QString InvoicesHomeModel::connectDisabledReason() const
{
    if (!workspaceId())
        return u"Choose a workspace first."_s;
    if (m_deps.managesWorkspace && !m_deps.managesWorkspace())
        return u"Only the workspace's owners and admins can set up payments."_s;
    if (m_deps.stripe->isLoading())
        return u"Opening the payments setup…"_s;
    return {};
}

void InvoicesHomeModel::appeared()
{
    m_shown = true;
    m_shownWorkspace = workspaceId();
    syncInvoices();
}

void InvoicesHomeModel::disappeared()
{
    m_shown = false;
}

void InvoicesHomeModel::workspaceChanged()
{
    const std::optional<QUuid> now = workspaceId();
    Q_EMIT bannerChanged();
    if (now == m_shownWorkspace)
        return;
    m_shownWorkspace = now;
    syncInvoices();
}

void InvoicesHomeModel::syncInvoices()
{
    const SessionScope scope = m_deps.scope ? m_deps.scope() : SessionScope();
    // One fetch at a time: a switch during a fetch waits for the next appearance or switch.
    if (!scope.workspaceId() || m_isSyncing || !m_deps.invoiceSync)
        return;
    m_isSyncing = true;
    Q_EMIT bannerChanged();
    BackgroundTask::start(this,
        [workspace = *scope.workspaceId(), scope](QPointer<InvoicesHomeModel> self,
            CancellationToken) -> QCoro::Task<> { co_await self->runSync(workspace, scope); });
}

QCoro::Task<> InvoicesHomeModel::runSync(QUuid workspaceId, SessionScope scope)
{
    QPointer<InvoicesHomeModel> self = this;
    try {
        co_await m_deps.invoiceSync->fetchInvoices(workspaceId);
    } catch (const std::exception &) {
        // The sync service keeps its own error; the next appearance tries again.
    }
    if (!self)
        co_return;
    m_isSyncing = false;
    Q_EMIT bannerChanged();
    // Signed out or switched meanwhile: the fetch was another scope's, so it announces nothing.
    if (!scope.isCurrent())
        co_return;
    Q_EMIT invoicesSynced();
}

void InvoicesHomeModel::connectStripe()
{
    const SessionScope scope = m_deps.scope ? m_deps.scope() : SessionScope();
    if (!scope.workspaceId() || !canConnect())
        return;
    m_connectError.clear();
    Q_EMIT bannerChanged();
    BackgroundTask::start(this,
        [workspace = *scope.workspaceId(), scope](QPointer<InvoicesHomeModel> self,
            CancellationToken) -> QCoro::Task<> { co_await self->runConnect(workspace, scope); });
}

QCoro::Task<> InvoicesHomeModel::runConnect(QUuid workspaceId, SessionScope scope)
{
    QPointer<InvoicesHomeModel> self = this;
    std::optional<QUrl> page;
    QString error;
    try {
        page = co_await m_deps.stripe->startConnectOnboarding(workspaceId);
    } catch (const StripeError &failure) {
        error = failure.message();
    }
    // Signed out or switched meanwhile: nothing opens and nothing shows.
    if (!self || !scope.isCurrent())
        co_return;
    if (page && !BrowserOpener::isSecurePage(*page)) {
        page.reset();
        error = u"The payments page is not a secure address, so it was not opened."_s;
    }
    if (!page) {
        m_connectError = error;
        Q_EMIT bannerChanged();
        Q_EMIT connectFinished();
        co_return;
    }
    m_deps.browser->open(*page);
    observeStripeReturn(workspaceId);
    Q_EMIT connectFinished();
}

void InvoicesHomeModel::observeStripeReturn(QUuid workspaceId)
{
    disconnect(m_returnWatch);
    m_returnWatch = connect(m_deps.activation, &AppActivation::becameActive, this, [this, workspaceId] {
        // Once: the first return after the page opened.
        disconnect(m_returnWatch);
        m_returnWatch = {};
        BackgroundTask::start(
            this, [workspaceId](QPointer<InvoicesHomeModel> self, CancellationToken) -> QCoro::Task<> {
                co_await self->refreshAfterReturn(workspaceId);
            });
    });
}

QCoro::Task<> InvoicesHomeModel::refreshAfterReturn(QUuid workspaceId)
{
    QPointer<InvoicesHomeModel> self = this;
    try {
        co_await m_deps.settingsSync->fetchSettings(workspaceId);
    } catch (const std::exception &) {
        // Not shown: the banner keeps what the store says.
    }
    if (!self)
        co_return;
    Q_EMIT bannerChanged();
    Q_EMIT settingsRefreshed();
}
