#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class FrontmostWindowLayer;
class NotificationCenter;

/// Turns "velto://timer/start?…" and "velto://timer/stop" into the timer-intent notifications,
/// so one handler decides which task to start. Works on the URL's text as it arrived: QUrl
/// lower-cases scheme and host, and both must match exactly, case included. Requests that come
/// before the handler listens are held until `openToHandler`.
class TimerDeepLinkRouter {
public:
    /// `frontmost` tells which program was in front when a link came, to give it the focus back.
    explicit TimerDeepLinkRouter(
        NotificationCenter *notifications, FrontmostWindowLayer *frontmost = nullptr);

    /// Scheme exactly "velto" and host exactly "timer".
    static bool isTimerLink(const QString &urlText);
    /// The notification's name and user info for a timer link; an empty name for an unsupported action.
    struct Request {
        QString notification;
        QVariantMap userInfo;
    };
    static Request parse(const QString &urlText);

    /// Posts the link's notification, with the frontmost program as its origin, or logs an
    /// unsupported action.
    void handle(const QString &urlText);
    /// handle() for a timer link, answering true; false, doing nothing, for any other URL.
    bool handleIfTimerLink(const QString &urlText);
    /// Posts a request, or holds it while the handler does not listen yet.
    void post(const Request &request);
    /// The handler listens: held requests go out in their order, later ones at once.
    void openToHandler();
    /// Routers made for one-off use (and tests) post at once.
    void holdUntilHandlerListens() { m_open = false; }

private:
    NotificationCenter *m_notifications;
    FrontmostWindowLayer *m_frontmost;
    bool m_open = true;
    QList<Request> m_held;
};
