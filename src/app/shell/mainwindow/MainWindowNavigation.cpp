#include "app/shell/mainwindow/MainWindowNavigation.h"

#include "app/shell/mainwindow/MainWindowScreens.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/ClientsProjectNavigationTarget.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"

#include <chrono>

using namespace Qt::StringLiterals;

MainWindowNavigation::MainWindowNavigation(
    NotificationCenter *center, Settings *settings, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_settings(settings)
    , m_clock(clock)
{
    m_settings->watch(clientsBreadcrumbClientKey, this, [this] { Q_EMIT changed(); });
    m_settings->watch(clientsBreadcrumbProjectKey, this, [this] { Q_EMIT changed(); });
}

void MainWindowNavigation::setSidebarSelection(std::optional<SidebarItem> item)
{
    if (m_selection == item)
        return;
    m_selection = item;
    Q_EMIT changed();
}

void MainWindowNavigation::setSidebarSelectionValue(int value)
{
    const bool known = value >= 0 && value < SidebarItems::allCases().size();
    setSidebarSelection(known ? std::optional(SidebarItem(value)) : std::nullopt);
}

void MainWindowNavigation::select(const QString &rawValue)
{
    if (const std::optional<SidebarItem> item = SidebarItems::fromRawValue(rawValue))
        setSidebarSelection(*item);
}

void MainWindowNavigation::selectWorkspaceSection(const QString &rawValue)
{
    if (const std::optional<WorkspaceSection> section = WorkspaceSections::fromRawValue(rawValue))
        setWorkspaceSection(*section);
}

void MainWindowNavigation::setWorkspaceSection(WorkspaceSection section)
{
    if (m_workspaceSection == section)
        return;
    m_workspaceSection = section;
    Q_EMIT changed();
}

void MainWindowNavigation::setTaskSearchText(const QString &text)
{
    if (m_taskSearchText == text)
        return;
    m_taskSearchText = text;
    Q_EMIT changed();
}

void MainWindowNavigation::setSelectedTaskId(std::optional<QUuid> id)
{
    if (m_selectedTaskId == id)
        return;
    m_selectedTaskId = id;
    Q_EMIT changed();
}

void MainWindowNavigation::setUserRole(std::optional<UserRole> role)
{
    if (m_role == role)
        return;
    m_role = role;
    Q_EMIT changed();
}

void MainWindowNavigation::setReleaseFlags(const QHash<QString, bool> &flags)
{
    if (m_flags == flags)
        return;
    m_flags = flags;
    Q_EMIT changed();
}

QString MainWindowNavigation::screenTitle() const
{
    return MainWindowScreens::screenTitle(m_selection);
}

QString MainWindowNavigation::screenDescription() const
{
    return MainWindowScreens::screenDescription(m_selection);
}

QString MainWindowNavigation::workspaceSectionTitle() const
{
    return WorkspaceSections::title(m_workspaceSection);
}

std::optional<WorkspaceHeaderAction> MainWindowNavigation::headerAction() const
{
    return MainWindowScreens::headerAction(m_selection, m_role, m_workspaceSection);
}

QVariantMap MainWindowNavigation::headerActionMap() const
{
    const std::optional<WorkspaceHeaderAction> action = headerAction();
    return action ? action->toMap() : QVariantMap();
}

QVariantMap MainWindowNavigation::assistantContext() const
{
    return MainWindowScreens::assistantContext(m_selection, m_workspaceSection);
}

QString MainWindowNavigation::clientsBreadcrumbClient() const
{
    return m_settings->text(clientsBreadcrumbClientKey).value_or(QString());
}

QString MainWindowNavigation::clientsBreadcrumbProject() const
{
    return m_settings->text(clientsBreadcrumbProjectKey).value_or(QString());
}

bool MainWindowNavigation::showsClientsBreadcrumb() const
{
    return m_selection == SidebarItem::Clients && !clientsBreadcrumbProject().isEmpty();
}

QString MainWindowNavigation::selectedTaskIdText() const
{
    return m_selectedTaskId ? m_selectedTaskId->toString(QUuid::WithoutBraces) : QString();
}

QList<SidebarItem> MainWindowNavigation::commandPaletteItems() const
{
    // The palette's own order, which differs from the enumeration's.
    static const QList<SidebarItem> order {SidebarItem::Tracking, SidebarItem::CategoryReview,
        SidebarItem::Summary, SidebarItem::ExternalWork, SidebarItem::AiReports, SidebarItem::Clients,
        SidebarItem::Estimates, SidebarItem::Invoices, SidebarItem::Team};
    const bool externalWorkOff = m_flags.value(u"external_task_picker"_s, true) == false;
    QList<SidebarItem> items;
    for (SidebarItem item : order) {
        if (item == SidebarItem::ExternalWork && externalWorkOff)
            continue;
        if (!mayOpen(item))
            continue;
        items.append(item);
    }
    return items;
}

QVariantList MainWindowNavigation::commandPaletteItemList() const
{
    QVariantList list;
    for (SidebarItem item : commandPaletteItems())
        list.append(int(item));
    return list;
}

bool MainWindowNavigation::mayOpen(SidebarItem item) const
{
    const bool ownersOnly
        = item == SidebarItem::Estimates || item == SidebarItem::Invoices || item == SidebarItem::Team;
    return !ownersOnly || isOwnerOrAdmin();
}

void MainWindowNavigation::navigate(const AppNotification &notification)
{
    if (const auto request = notification.objectAs<CommandPaletteNavigationRequest>()) {
        openFromPalette(*request);
        return;
    }
    if (const auto item = notification.objectAs<SidebarItem>()) {
        if (mayOpen(*item))
            setSidebarSelection(*item);
    }
}

void MainWindowNavigation::openFromPalette(const CommandPaletteNavigationRequest &request)
{
    if (!mayOpen(request.item))
        return;
    setTaskSearchText(QString());
    clearTaskFilters();
    setSidebarSelection(request.item);
    if (request.item == SidebarItem::Clients)
        postClientsTargetLater(request);
}

void MainWindowNavigation::postClientsTargetLater(const CommandPaletteNavigationRequest &request)
{
    const ClientsProjectNavigationTarget target = request.projectId
        ? ClientsProjectNavigationTarget::project(*request.projectId)
        : request.clientId ? ClientsProjectNavigationTarget::client(*request.clientId)
                           : ClientsProjectNavigationTarget::clients();
    // The clients screen has to be up before it can take the target.
    BackgroundTask::start(
        this, [target](QPointer<MainWindowNavigation> self, CancellationToken token) -> QCoro::Task<> {
            const bool waited = co_await Waits::sleepFor(
                self->m_clock, std::chrono::milliseconds(clientsTargetDelayMs), token);
            if (!waited || !self)
                co_return;
            self->m_center->post(
                AppNotificationName::clientsProjectNavigationRequest, QVariant::fromValue(target));
        });
}

void MainWindowNavigation::navigateToWorkspaceSection(const AppNotification &notification)
{
    const auto section = notification.objectAs<WorkspaceSection>();
    if (!section || !isOwnerOrAdmin())
        return;
    setWorkspaceSection(*section);
    setSidebarSelection(SidebarItem::Team);
}

void MainWindowNavigation::resetForNewData()
{
    setSelectedTaskId(std::nullopt);
    setSidebarSelection(SidebarItem::Tracking);
    setTaskSearchText(QString());
    clearTaskFilters();
}

void MainWindowNavigation::clearTaskFilters()
{
    m_center->post(AppNotificationName::clearTaskFilters);
}

void MainWindowNavigation::runHeaderAction()
{
    if (const std::optional<WorkspaceHeaderAction> action = headerAction();
        action && action->unavailableReason.isEmpty())
        m_center->post(action->notification);
}

void MainWindowNavigation::returnToClientList()
{
    m_center->post(AppNotificationName::clientsProjectNavigationRequest,
        QVariant::fromValue(ClientsProjectNavigationTarget::clients()));
}
