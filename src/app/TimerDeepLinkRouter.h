#pragma once

#include <QString>
#include <QVariantMap>

class NotificationCenter;

/// Turns "velto://timer/start?…" and "velto://timer/stop" into the timer-intent notifications,
/// so one handler decides which task to start. Works on the URL's text as it arrived: QUrl
/// lower-cases scheme and host, and both must match exactly, case included.
class TimerDeepLinkRouter {
public:
    explicit TimerDeepLinkRouter(NotificationCenter *notifications);

    /// Scheme exactly "velto" and host exactly "timer".
    static bool isTimerLink(const QString &urlText);
    /// The notification's name and user info for a timer link; an empty name for an unsupported action.
    struct Request {
        QString notification;
        QVariantMap userInfo;
    };
    static Request parse(const QString &urlText);

    /// Posts the link's notification, or logs an unsupported action.
    void handle(const QString &urlText) const;
    /// handle() for a timer link, answering true; false, doing nothing, for any other URL.
    bool handleIfTimerLink(const QString &urlText) const;

private:
    NotificationCenter *m_notifications;
};
