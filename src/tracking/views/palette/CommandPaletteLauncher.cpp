#include "tracking/views/palette/CommandPaletteLauncher.h"

#include "backend/AuthController.h"
#include "backend/ReleaseFlagService.h"
#include "platform/foundation/AppNotificationName.h"
#include "platform/foundation/NotificationCenter.h"
#include "tracking/views/palette/CommandPaletteFloatingPanelController.h"

#include <QTimer>

using namespace Qt::StringLiterals;

CommandPaletteLauncher::CommandPaletteLauncher(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_controller(
          new CommandPaletteFloatingPanelController(m_dependencies.layer, m_dependencies.engine, this))
{
}

CommandPaletteLauncher::~CommandPaletteLauncher() = default;

void CommandPaletteLauncher::showCommandPalettePanel()
{
    const std::optional<CommandPaletteServices> services = m_dependencies.services();
    if (!services) {
        showMainWindowPalette();
        return;
    }
    const QList<SidebarItem> items
        = commandPaletteVisibleItems(services->auth->userRole(), services->releaseFlags->flags());
    QPointer<CommandPaletteLauncher> self(this);
    CommandPaletteFloatingPanelHost::Callbacks callbacks;
    callbacks.onNavigate = [self](const CommandPaletteNavigationRequest &request) {
        if (self)
            self->navigateFromCommandPalette(request);
    };
    callbacks.onOpenAIChat = [self] {
        if (self)
            self->openAIChat();
    };
    m_controller->show(items, std::move(callbacks), *services, [self] {
        if (self)
            self->showMainWindowPalette();
    });
}

QList<SidebarItem> CommandPaletteLauncher::commandPaletteVisibleItems(
    const std::optional<UserRole> &role, const QHash<QString, bool> &flags)
{
    QList<SidebarItem> items {SidebarItem::Tracking, SidebarItem::CategoryReview, SidebarItem::Summary,
        SidebarItem::ExternalWork, SidebarItem::AiReports, SidebarItem::Clients, SidebarItem::Invoices,
        SidebarItem::Team};
    if (!flags.value(u"external_task_picker"_s, true))
        items.removeAll(SidebarItem::ExternalWork);
    if (!role || !UserRoles::isOwnerOrAdmin(*role))
        items.removeIf([](SidebarItem item) { return int(item) > int(SidebarItem::Clients); });
    return items;
}

void CommandPaletteLauncher::navigateFromCommandPalette(const CommandPaletteNavigationRequest &request)
{
    m_dependencies.showMainWindow();
    QTimer::singleShot(navigationDelayMs, m_dependencies.center, [center = m_dependencies.center, request] {
        center->post(AppNotificationName::navigateToSidebarItem, QVariant::fromValue(request));
    });
}

void CommandPaletteLauncher::openAIChat()
{
    m_dependencies.showMainWindow();
    QTimer::singleShot(navigationDelayMs, m_dependencies.center,
        [center = m_dependencies.center] { center->post(AppNotificationName::openAIChat); });
}

void CommandPaletteLauncher::showMainWindowPalette()
{
    m_dependencies.showMainWindow();
    QTimer::singleShot(mainWindowFallbackDelayMs, m_dependencies.center,
        [center = m_dependencies.center] { center->post(AppNotificationName::commandPalette); });
}
