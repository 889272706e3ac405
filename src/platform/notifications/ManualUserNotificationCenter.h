#pragma once

#include "platform/notifications/UserNotificationCenter.h"

class Clock;

/// A notification centre that tests drive: it keeps what it is given, shows nothing, and
/// writes down each call ("add long-running-timer", "removePending long-running-timer",
/// "removeDelivered long-running-timer", "requestAuthorization alert,sound").
class ManualUserNotificationCenter : public UserNotificationCenter {
    Q_OBJECT

public:
    /// With a clock, pending requests carry their due time; without, it stays invalid.
    explicit ManualUserNotificationCenter(const Clock *clock = nullptr, QObject *parent = nullptr);

    void requestAuthorization(AuthorizationOptions options, AuthorizationCompletion completion) override;
    void add(const UserNotificationRequest &request, AddCompletion completion = {}) override;
    void removePendingRequests(const QStringList &identifiers) override;
    void removeDeliveredNotifications(const QStringList &identifiers) override;
    QList<PendingUserNotification> pendingRequests() const override { return m_pending; }
    QStringList deliveredIdentifiers() const override;

    QStringList calls() const { return m_calls; }
    /// Every request shown so far, in order, removed ones included.
    QList<UserNotificationRequest> deliveredRequests() const { return m_deliveredRequests; }

    void setAuthorizationAnswer(bool granted, std::optional<UserNotificationError> error = std::nullopt);
    /// Every later add fails with `error` (none: succeeds again) and keeps nothing.
    void setAddError(std::optional<UserNotificationError> error) { m_addError = std::move(error); }
    /// Shows the pending request now, as its time had come.
    void deliverPending(const QString &identifier);
    /// As if the user clicked the shown notification.
    void activate(const QString &identifier) { Q_EMIT activated(identifier); }

private:
    void answerLater(std::function<void()> answer);

    const Clock *m_clock;
    QStringList m_calls;
    QList<PendingUserNotification> m_pending;
    QList<UserNotificationRequest> m_deliveredRequests;
    QStringList m_removedDelivered;
    bool m_granted = true;
    std::optional<UserNotificationError> m_authorizationError;
    std::optional<UserNotificationError> m_addError;
};
