#pragma once

#include "tracking/views/palette/CommandPaletteFloatingPanelHost.h"

#include <QObject>
#include <QPointer>
#include <QQuickView>
#include <QSize>

class FloatingPanelLayer;
class QQmlEngine;
class QWindow;
class CommandPaletteKeyMonitor;

/// Owns the floating palette panel: shows a fresh one centred on the screen under the pointer,
/// hides it when the palette closes or the panel loses the keyboard, and replaces it on the
/// next show. One per program.
class CommandPaletteFloatingPanelController : public QObject {
    Q_OBJECT

public:
    static constexpr QSize panelSize {520, 470};
    /// How long a compositor may take to give the panel the keyboard before the main window's
    /// palette is used instead.
    static constexpr int focusGraceMs = 500;

    CommandPaletteFloatingPanelController(
        FloatingPanelLayer *layer, QQmlEngine *engine, QObject *parent = nullptr);
    ~CommandPaletteFloatingPanelController() override;

    /// Replaces any panel with a new one and gives it the keyboard. `onFocusRefused` runs when the
    /// compositor keeps the keyboard from it (the panel is gone by then).
    void show(const QList<SidebarItem> &visibleItems, CommandPaletteFloatingPanelHost::Callbacks callbacks,
        const CommandPaletteServices &services, std::function<void()> onFocusRefused = {});
    /// Closes the panel, if any; safe to call at any time.
    void hide();

    QQuickView *window() const { return m_window; }
    CommandPaletteFloatingPanelHost *host() const { return m_host; }
    bool isShowing() const { return m_window != nullptr; }

private:
    void installKeyMonitor();
    void removeKeyMonitor();

    FloatingPanelLayer *m_layer;
    QQmlEngine *m_engine;
    QPointer<QQuickView> m_window;
    QPointer<CommandPaletteFloatingPanelHost> m_host;
    QPointer<CommandPaletteKeyMonitor> m_keyMonitor;
    QMetaObject::Connection m_deactivation;
};
