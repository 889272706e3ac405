#include "notifications/NotificationService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UuidText.h"
#include "platform/notifications/UserNotificationCenter.h"

#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotificationService, "com.fernlake.Velto.NotificationService")

NotificationService::NotificationService(UserNotificationCenter *center, const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_clock(clock)
{
}

void NotificationService::requestAuthorization()
{
    m_center->requestAuthorization(UserNotificationCenter::AuthorizationOption::alert
            | UserNotificationCenter::AuthorizationOption::sound,
        [](bool, std::optional<UserNotificationError> error) {
            if (error)
                veltoWarning(lcNotificationService, "NotificationService")
                    << "Authorization error: " << error->message();
        });
}

void NotificationService::scheduleLongRunningTimerAlert(
    const QString &taskName, int hours, const QDateTime &startedAt)
{
    UserNotificationRequest request;
    request.identifier = longRunningTimerIdentifier;
    request.title = u"Timer still running"_s;
    request.body = u"Your timer for \"%1\" has been running for %2 hour%3."_s.arg(
        taskName, QString::number(hours), hours == 1 ? QString() : u"s"_s);
    request.sound = true;

    const double threshold = double(std::max(1, hours)) * 3600.0;
    const double elapsed = std::max(0.0, double(startedAt.msecsTo(m_clock->now())) / 1000.0);
    // One that already ran past the threshold is still alerted, a second from now.
    request.interval = std::max(1.0, threshold - elapsed);

    removeLongRunningTimerAlert();
    m_center->add(request, [](std::optional<UserNotificationError> error) {
        if (error)
            veltoWarning(lcNotificationService, "NotificationService")
                << "Failed to schedule long-running-timer: " << error->message();
    });
}

void NotificationService::removeLongRunningTimerAlert()
{
    m_center->removePendingRequests({longRunningTimerIdentifier});
    m_center->removeDeliveredNotifications({longRunningTimerIdentifier});
}

void NotificationService::deliverMeetingStartAlert(
    const QString &eventTitle, const std::optional<QString> &suggestedTaskName)
{
    UserNotificationRequest request;
    request.identifier = u"calendar-meeting-started-"_s + UuidText::upper(QUuid::createUuid());
    request.title = u"Meeting starting"_s;
    if (suggestedTaskName && !suggestedTaskName->isEmpty())
        request.body = u"\"%1\" is starting now. Suggested task: %2."_s.arg(eventTitle, *suggestedTaskName);
    else
        request.body = u"\"%1\" is starting now. Open Velto to start tracking it."_s.arg(eventTitle);
    request.sound = true;
    m_center->add(request, [](std::optional<UserNotificationError> error) {
        if (error)
            veltoWarning(lcNotificationService, "NotificationService")
                << "Failed to deliver calendar meeting alert: " << error->message();
    });
}
