#pragma once

#include "platform/notifications/UserNotificationRequest.h"

#include <QObject>

#include <functional>

/// Puts notifications on the desktop and tells what the user did with them. Shown
/// notifications are known by the number the desktop gave them.
class NotificationPresenter : public QObject {
    Q_OBJECT

public:
    /// `error` is empty when the notification was shown as `presentedId`.
    using ShowCompletion = std::function<void(quint32 presentedId, const QString &error)>;

    using QObject::QObject;

    /// Shows `request`'s content now, in place of `replacesId` when that is not 0.
    virtual void show(const UserNotificationRequest &request, quint32 replacesId, ShowCompletion completion)
        = 0;
    virtual void close(quint32 presentedId) = 0;
    /// Answers an empty text when the desktop can show notifications, else why not.
    virtual void checkAvailable(std::function<void(const QString &error)> completion) = 0;

Q_SIGNALS:
    void activated(quint32 presentedId);
    /// Gone from the screen: dismissed, expired or closed by us.
    void closed(quint32 presentedId);
};
