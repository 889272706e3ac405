#pragma once

#include "platform/notifications/NotificationPresenter.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

/// Notifications through the desktop's notification server (org.freedesktop.Notifications
/// on the session bus).
class DesktopNotificationPresenter : public NotificationPresenter {
    Q_OBJECT

public:
    explicit DesktopNotificationPresenter(QObject *parent = nullptr);
    /// Talks to the server on `bus` (tests pass a private bus with a stand-in server).
    explicit DesktopNotificationPresenter(const QDBusConnection &bus, QObject *parent = nullptr);

    void show(const UserNotificationRequest &request, quint32 replacesId, ShowCompletion completion) override;
    void close(quint32 presentedId) override;
    void checkAvailable(std::function<void(const QString &error)> completion) override;

    /// The Notify call for `request`. Servers that read markup in bodies get the body
    /// escaped, so a task named "R&D <draft>" shows as written.
    static QDBusMessage notifyMessage(
        const UserNotificationRequest &request, quint32 replacesId, bool bodyMarkup);

private Q_SLOTS:
    void onActionInvoked(uint presentedId, const QString &actionKey);
    void onNotificationClosed(uint presentedId, uint reason);

private:
    // Runs `then` once the server's capabilities are known (or could not be learned).
    void withCapabilities(std::function<void()> then);

    QDBusConnection m_bus;
    std::optional<bool> m_bodyMarkup;
    QList<std::function<void()>> m_waitingForCapabilities;
};
