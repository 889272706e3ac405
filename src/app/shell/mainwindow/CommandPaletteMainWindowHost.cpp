#include "app/shell/mainwindow/CommandPaletteMainWindowHost.h"

#include "app/shell/mainwindow/MainWindowModel.h"
#include "tracking/views/palette/CommandPaletteModel.h"

CommandPaletteMainWindowHost::CommandPaletteMainWindowHost(
    const CommandPaletteServices &services, MainWindowModel *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_palette(new CommandPaletteModel(services, this, window->navigation()->commandPaletteItems(), this))
{
    connect(window, &MainWindowModel::presentationChanged, this,
        [this] { m_palette->setPresented(m_window && m_window->showCommandPalette()); });
    connect(m_palette, &CommandPaletteModel::presentedChanged, this, [this] {
        if (m_window)
            m_window->setShowCommandPalette(m_palette->isPresented());
    });
    connect(window->navigation(), &MainWindowNavigation::changed, this,
        [this] { m_palette->setVisibleItems(m_window->navigation()->commandPaletteItems()); });
}

void CommandPaletteMainWindowHost::setSelectedSidebarItem(SidebarItem item)
{
    if (m_window)
        m_window->navigation()->setSidebarSelection(item);
}

void CommandPaletteMainWindowHost::setTaskSearchText(const QString &text)
{
    if (m_window)
        m_window->navigation()->setTaskSearchText(text);
}

void CommandPaletteMainWindowHost::clearSelectedTask()
{
    if (m_window)
        m_window->navigation()->setSelectedTaskId(std::nullopt);
}

void CommandPaletteMainWindowHost::setShowAIChat(bool show)
{
    if (m_window)
        m_window->setShowAIChat(show);
}

std::function<void(SidebarItem)> CommandPaletteMainWindowHost::sectionRoute() const
{
    return [window = m_window](SidebarItem item) {
        if (window)
            window->navigation()->setSidebarSelection(item);
    };
}
