#pragma once

#include "platform/notifications/UserNotificationError.h"
#include "platform/notifications/UserNotificationRequest.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

/// The program's local notifications: shown at once or after an interval, removed by
/// identifier while pending or after they were shown. Main thread only; completions run
/// later on the main thread.
class UserNotificationCenter : public QObject {
    Q_OBJECT

public:
    enum class AuthorizationOption {
        alert = 0x1,
        sound = 0x2,
        badge = 0x4,
    };
    Q_DECLARE_FLAGS(AuthorizationOptions, AuthorizationOption)

    using AuthorizationCompletion
        = std::function<void(bool granted, std::optional<UserNotificationError> error)>;
    using AddCompletion = std::function<void(std::optional<UserNotificationError> error)>;

    using QObject::QObject;

    /// Asks whether notifications of these kinds may be shown.
    virtual void requestAuthorization(AuthorizationOptions options, AuthorizationCompletion completion) = 0;
    /// Schedules `request`, replacing a pending one with its identifier. `completion` answers
    /// whether it was accepted (for a request without interval: whether it was shown).
    virtual void add(const UserNotificationRequest &request, AddCompletion completion = {}) = 0;
    virtual void removePendingRequests(const QStringList &identifiers) = 0;
    /// Takes shown notifications off the screen and out of the desktop's list.
    virtual void removeDeliveredNotifications(const QStringList &identifiers) = 0;
    /// In the order they were added.
    virtual QList<PendingUserNotification> pendingRequests() const = 0;
    /// Identifiers of shown notifications not yet removed or closed.
    virtual QStringList deliveredIdentifiers() const = 0;

Q_SIGNALS:
    /// The user clicked the shown notification.
    void activated(const QString &identifier);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UserNotificationCenter::AuthorizationOptions)
