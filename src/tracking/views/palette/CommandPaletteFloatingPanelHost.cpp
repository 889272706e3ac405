#include "tracking/views/palette/CommandPaletteFloatingPanelHost.h"

#include "tracking/views/palette/CommandPaletteModel.h"

CommandPaletteFloatingPanelHost::CommandPaletteFloatingPanelHost(const CommandPaletteServices &services,
    const QList<SidebarItem> &visibleItems, Callbacks callbacks, QObject *parent)
    : QObject(parent)
    , m_callbacks(std::move(callbacks))
    , m_palette(new CommandPaletteModel(services, this, visibleItems, this))
{
    m_palette->setPresented(true);
    connect(m_palette, &CommandPaletteModel::presentedChanged, this, [this] {
        if (!m_palette->isPresented())
            handlePaletteClosed();
    });
}

std::function<void(SidebarItem)> CommandPaletteFloatingPanelHost::sectionRoute() const
{
    // The panel is gone by then: the main window shows the section.
    return [navigate = m_callbacks.onNavigate](SidebarItem item) {
        if (navigate)
            navigate(CommandPaletteNavigationRequest {item, std::nullopt, std::nullopt});
    };
}

void CommandPaletteFloatingPanelHost::handlePaletteClosed()
{
    if (m_showAIChat) {
        if (m_callbacks.onOpenAIChat)
            m_callbacks.onOpenAIChat();
    } else if (m_selectedSidebarItem) {
        if (m_callbacks.onNavigate)
            m_callbacks.onNavigate({*m_selectedSidebarItem, m_selectedClientId, m_selectedProjectId});
    }
    if (m_callbacks.onDismiss)
        m_callbacks.onDismiss();
}
