#pragma once

#include <QDateTime>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <optional>

class Clock;
class UserNotificationCenter;

Q_DECLARE_LOGGING_CATEGORY(lcNotificationService)

/// Puts the program's own local notifications on screen: the alert that a timer has run for
/// long, and the alert that a calendar meeting is starting. Keeps no state of its own; the
/// centre holds what is pending. Failures are only logged, never reported to the caller.
class NotificationService : public QObject {
    Q_OBJECT

public:
    /// The long-running alert's fixed identifier: at most one exists at a time.
    static inline const QString longRunningTimerIdentifier = QStringLiteral("long-running-timer");

    NotificationService(UserNotificationCenter *center, const Clock *clock, QObject *parent = nullptr);

    /// Asks for permission to show alerts and play sounds.
    void requestAuthorization();
    /// Replaces any earlier long-running alert, pending or shown, with one due when a timer
    /// started at `startedAt` has run `hours` hours (at least 1 s from now).
    void scheduleLongRunningTimerAlert(const QString &taskName, int hours, const QDateTime &startedAt);
    /// Removes the long-running alert, pending and shown.
    void removeLongRunningTimerAlert();
    /// Shows a meeting-start alert at once; every call makes a separate notification.
    void deliverMeetingStartAlert(const QString &eventTitle, const std::optional<QString> &suggestedTaskName);

private:
    UserNotificationCenter *m_center;
    const Clock *m_clock;
};
