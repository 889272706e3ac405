#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;
class QThread;
class QWindow;
class VeltoApp;

/// The program's windows: the main window "main", the status item's popover, the feedback
/// window "feedback", the settings window "settings" and the update check "updates".
/// Each identifier has at most one window; opening it again shows the one that exists. A window the
/// person closes goes with its whole scene (the popover, which only hides, stays) and is built again
/// the next time it opens. The launch's two scenes load on the QML engine's loader thread while the
/// event loop turns; once both are loaded their windows are made, and the main window shows a turn later.
class AppScenes : public QObject {
    Q_OBJECT
public:
    static inline const QString mainIdentifier = QStringLiteral("main");
    static inline const QString feedbackIdentifier = QStringLiteral("feedback");
    static inline const QString settingsIdentifier = QStringLiteral("settings");
    static inline const QString updatesIdentifier = QStringLiteral("updates");
    static inline const QString menuBarExtraIdentifier = QStringLiteral("menuBarExtra");

    explicit AppScenes(VeltoApp *app);
    ~AppScenes() override;

    /// Starts loading the main window's and the popover's scenes: once loaded, the popover goes to the
    /// status item with its menu, and the main window opens.
    void declare();
    /// The launch's popover is made and its main window shown (each unless it could not be built).
    bool isDeclared() const { return m_declared; }

    /// Shows the window with this identifier, creating it when there is none; null when it cannot be
    /// built, or while the launch still loads its scene (the main window then opens when it is loaded).
    QQuickWindow *openWindow(const QString &identifier);
    /// The window with this identifier, shown or not; null when none was created or it was closed.
    QQuickWindow *window(const QString &identifier) const;

    /// Brings the main window forward: the open "main" window, else an open window titled
    /// "Velto", else the main window is opened.
    void showMainWindow();

    QQmlEngine *engine() const { return m_engine; }
    /// The status item's menu: the Dock menu's items, then the window and program commands.
    QMenu *statusItemMenu() const { return m_statusItemMenu; }

Q_SIGNALS:
    /// A window was built, the first time or again after it was closed.
    void windowCreated(const QString &identifier, QQuickWindow *window);
    /// isDeclared() holds from now on; emitted just before the main window shows.
    void declared();

private:
    void makeLoadedScenes();
    QQuickWindow *createWindow(const QString &identifier);
    QQuickWindow *createWindow(const QString &identifier, QQmlComponent &component);
    void show(QQuickWindow *window, const QString &identifier);
    void releaseWhenClosed(const QString &identifier, QQuickWindow *window);
    void centreOverMainWindow(QWindow *window, const QString &identifier) const;
    QMenu *buildStatusItemMenu();

    VeltoApp *m_app;
    QQmlEngine *m_engine;
    QHash<QString, QPointer<QQuickWindow>> m_windows;
    /// Closed windows waiting for their deletion; they too go before the engine.
    QList<QPointer<QQuickWindow>> m_closed;
    QMenu *m_statusItemMenu = nullptr;
    /// The launch's scenes still loading, or loaded and not yet made.
    QHash<QString, QQmlComponent *> m_loading;
    bool m_declared = false;
    QThread *m_fontReader = nullptr;
};
