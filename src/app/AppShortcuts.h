#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QUuid>

#include <optional>

class GlobalShortcutRegistrar;
class ModelContext;
class Settings;
class TimerEngine;
class VeltoApp;

/// What the global shortcuts do, and their one registration per process: however often the
/// main window appears, a release runs its action once.
class AppShortcuts : public QObject {
    Q_OBJECT
public:
    /// The palette's key: Super+K. Ctrl+K would take that key from every other program.
    static constexpr QKeyCombination defaultCommandPaletteShortcut {Qt::MetaModifier, Qt::Key_K};

    AppShortcuts(VeltoApp *app, GlobalShortcutRegistrar *registrar);

    /// Writes the palette's default, then adds the six key-up handlers; later calls do nothing.
    void setUp();
    /// The palette's default, unless the registrar's settings hold any entry for it.
    static void registerDefaultCommandPaletteShortcut(GlobalShortcutRegistrar &registrar, Settings &settings);

    /// Stops a running timer; otherwise starts the most recently used task that is not archived
    /// and belongs to the signed-in user and workspace; signed out it only stops.
    static void toggleTimer(TimerEngine &timer, ModelContext &context, const std::optional<QUuid> &userId,
        const std::optional<QUuid> &workspaceId);

    GlobalShortcutRegistrar *registrar() const { return m_registrar; }

private:
    void toggleTimerFromShortcut();

    VeltoApp *m_app;
    GlobalShortcutRegistrar *m_registrar;
    bool m_setUp = false;
};
