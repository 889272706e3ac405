#pragma once

#include "platform/notifications/NotificationPresenter.h"
#include "platform/notifications/PendingNotificationFile.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <QHash>
#include <QPointer>

class BackgroundTask;
class Clock;

/// The notification centre on Linux: pending requests wait in the process on the wall clock
/// (so one due during a sleep shows right after waking) and are kept in a file, so they
/// outlive the program. A start re-arms what the file holds; one whose time passed while
/// the program was not running is shown at once.
class DesktopNotificationCenter : public UserNotificationCenter {
    Q_OBJECT

public:
    DesktopNotificationCenter(const Clock *clock, NotificationPresenter *presenter,
        const QString &pendingFilePath, QObject *parent = nullptr);

    void requestAuthorization(AuthorizationOptions options, AuthorizationCompletion completion) override;
    void add(const UserNotificationRequest &request, AddCompletion completion = {}) override;
    void removePendingRequests(const QStringList &identifiers) override;
    void removeDeliveredNotifications(const QStringList &identifiers) override;
    QList<PendingUserNotification> pendingRequests() const override;
    QStringList deliveredIdentifiers() const override { return m_delivered.keys(); }

private:
    struct Pending {
        PendingUserNotification notification;
        QPointer<BackgroundTask> wait;
    };

    void arm(const PendingUserNotification &notification);
    void startWait(const QString &identifier, const QDateTime &fireAt);
    void fire(const QString &identifier);
    void present(const UserNotificationRequest &request, AddCompletion completion);
    std::optional<QString> savePending() const;
    qsizetype indexOfPending(const QString &identifier) const;
    void answerLater(AddCompletion completion, std::optional<UserNotificationError> error);

    const Clock *m_clock;
    NotificationPresenter *m_presenter;
    PendingNotificationFile m_file;
    QList<Pending> m_pending;
    /// Shown notifications still on the desktop: identifier -> the desktop's number.
    QHash<QString, quint32> m_delivered;
    /// How often each identifier was removed from the delivered ones, so a notification that
    /// was still being shown at the time is recognised when it arrives.
    QHash<QString, quint64> m_deliveredRemovals;
};
