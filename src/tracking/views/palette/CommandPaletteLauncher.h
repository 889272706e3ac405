#pragma once

#include "backend/UserRole.h"
#include "navigation/CommandPaletteNavigationRequest.h"
#include "tracking/views/palette/CommandPaletteServices.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class CommandPaletteFloatingPanelController;
class FloatingPanelLayer;
class NotificationCenter;
class QQmlEngine;

/// The application's side of the floating palette: the menu command and the global shortcut
/// open it, and a section or the AI chat chosen there reaches the main window.
class CommandPaletteLauncher : public QObject {
    Q_OBJECT

public:
    static constexpr int mainWindowFallbackDelayMs = 200;
    static constexpr int navigationDelayMs = 250;

    struct Dependencies {
        /// The palette's services; none while any of them is still missing.
        std::function<std::optional<CommandPaletteServices>()> services;
        std::function<void()> showMainWindow;
        NotificationCenter *center = nullptr;
        FloatingPanelLayer *layer = nullptr;
        QQmlEngine *engine = nullptr;
    };

    explicit CommandPaletteLauncher(Dependencies dependencies, QObject *parent = nullptr);
    ~CommandPaletteLauncher() override;

    /// The panel over every program; the main window's own palette while services are missing or
    /// the compositor keeps the keyboard from the panel.
    void showCommandPalettePanel();
    /// The sections the panel offers: no Estimates; External Work unless its picker is switched
    /// off; Invoices and Workspace for owners and admins only.
    static QList<SidebarItem> commandPaletteVisibleItems(
        const std::optional<UserRole> &role, const QHash<QString, bool> &flags);
    /// Shows the main window and, a quarter second later, asks it to navigate.
    void navigateFromCommandPalette(const CommandPaletteNavigationRequest &request);
    void openAIChat();

    CommandPaletteFloatingPanelController *controller() const { return m_controller; }

private:
    void showMainWindowPalette();

    Dependencies m_dependencies;
    CommandPaletteFloatingPanelController *m_controller;
};
