#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

/// One local notification to show, now or after an interval.
struct UserNotificationRequest {
    /// Adding a request with the identifier of a pending one replaces it.
    QString identifier;
    QString title;
    QString body;
    /// Plays the desktop's default notification sound.
    bool sound = false;
    /// JSON-compatible values only: they are stored with a pending request.
    QVariantMap userInfo;
    /// Seconds from adding until it is shown (more than 0); none shows it at once.
    std::optional<double> interval;
};

/// A request waiting for its time.
struct PendingUserNotification {
    UserNotificationRequest request;
    /// When it is shown, in UTC.
    QDateTime fireAt;
};
