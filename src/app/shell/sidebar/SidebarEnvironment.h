#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AuthController;
class Clock;
class NotificationCenter;
class ReleaseFlagService;
class Settings;
class SyncScheduler;
class TimerEngine;

/// What the sidebar reads from the application: the session, the timer engine's pending uploads and
/// what else waits to go up,
/// the release flags, the stored settings, the app-wide notifications and the window opener. The
/// application makes one; each sidebar view shares it, while its own state starts afresh.
class SidebarEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the application")
    /// Whether the backend answers (reachable, statusText, lastUpdatedText); may be null.
    Q_PROPERTY(QObject *backendConnection READ backendConnection CONSTANT)

public:
    /// The running build's release notes as the what's-new row names them, and the notification
    /// object that asks for their sheet in its sidebar-pill mode.
    struct ReleaseNotes {
        QString id;
        QString versionLabel;
        QVariant sidebarPillMode;
    };

    struct Services {
        AuthController *authController = nullptr;
        TimerEngine *timerEngine = nullptr;
        ReleaseFlagService *releaseFlagService = nullptr;
        Settings *settings = nullptr;
        NotificationCenter *notificationCenter = nullptr;
        /// Opens the window of that identifier ("feedback").
        std::function<void(const QString &)> openWindow;
        /// The backend whose public storage alone may serve avatar and logo images.
        QUrl backendUrl;
        ReleaseNotes whatsNewRelease;
        /// What waits to go up, of every record kind; without it only the time entries show.
        SyncScheduler *syncScheduler = nullptr;
        QObject *backendConnection = nullptr;
        /// What the "Copied" confirmations time on; real time without one (tests move it).
        const Clock *clock = nullptr;
    };

    explicit SidebarEnvironment(Services services, QObject *parent = nullptr);

    AuthController *authController() const { return m_services.authController; }
    TimerEngine *timerEngine() const { return m_services.timerEngine; }
    SyncScheduler *syncScheduler() const { return m_services.syncScheduler; }
    ReleaseFlagService *releaseFlagService() const { return m_services.releaseFlagService; }
    Settings *settings() const { return m_services.settings; }
    NotificationCenter *notificationCenter() const { return m_services.notificationCenter; }
    const QUrl &backendUrl() const { return m_services.backendUrl; }
    const ReleaseNotes &whatsNewRelease() const { return m_services.whatsNewRelease; }
    QObject *backendConnection() const { return m_services.backendConnection; }
    const Clock *clock() const { return m_services.clock; }
    void openWindow(const QString &identifier) const;

private:
    Services m_services;
};
