#pragma once

#include "navigation/CommandPaletteNavigationRequest.h"
#include "tracking/views/palette/CommandPaletteBindings.h"
#include "tracking/views/palette/CommandPaletteModel.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The floating panel's palette and the state it reports when the palette closes: the AI chat,
/// else the chosen section (with its client and project), then the panel goes away. The task
/// search and selected task end with the panel.
class CommandPaletteFloatingPanelHost : public QObject, public CommandPaletteBindings {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the floating panel controller")
    Q_PROPERTY(CommandPaletteModel *palette READ palette CONSTANT)

public:
    struct Callbacks {
        std::function<void()> onDismiss;
        std::function<void(const CommandPaletteNavigationRequest &)> onNavigate;
        std::function<void()> onOpenAIChat;
    };

    CommandPaletteFloatingPanelHost(const CommandPaletteServices &services,
        const QList<SidebarItem> &visibleItems, Callbacks callbacks, QObject *parent = nullptr);

    CommandPaletteModel *palette() const { return m_palette; }
    std::optional<SidebarItem> selectedSidebarItem() const { return m_selectedSidebarItem; }
    const QString &taskSearchText() const { return m_taskSearchText; }
    bool showAIChat() const { return m_showAIChat; }

    void setSelectedSidebarItem(SidebarItem item) override { m_selectedSidebarItem = item; }
    void setTaskSearchText(const QString &text) override { m_taskSearchText = text; }
    void clearSelectedTask() override { }
    void setSelectedClientId(const std::optional<QUuid> &id) override { m_selectedClientId = id; }
    void setSelectedProjectId(const std::optional<QUuid> &id) override { m_selectedProjectId = id; }
    void setShowAIChat(bool show) override { m_showAIChat = show; }
    std::function<void(SidebarItem)> sectionRoute() const override;

private:
    void handlePaletteClosed();

    Callbacks m_callbacks;
    std::optional<SidebarItem> m_selectedSidebarItem;
    QString m_taskSearchText;
    std::optional<QUuid> m_selectedClientId;
    std::optional<QUuid> m_selectedProjectId;
    bool m_showAIChat = false;
    CommandPaletteModel *m_palette;
};
