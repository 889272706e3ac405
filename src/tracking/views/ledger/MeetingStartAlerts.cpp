#include "tracking/views/ledger/MeetingStartAlerts.h"

#include "calendar/CalendarService.h"
#include "models/TaskItem.h"
#include "notifications/NotificationService.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Waits.h"

MeetingStartAlerts::MeetingStartAlerts(CalendarService &calendar, const Settings &settings,
    const Clock &clock, NotificationService *notifications, Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_calendar(calendar)
    , m_settings(settings)
    , m_clock(clock)
    , m_notifications(notifications)
    , m_hooks(std::move(hooks))
{
}

bool MeetingStartAlerts::isAccessGranted(const CalendarService &calendar)
{
    return calendar.authorizationStatus() == CalendarAuthorizationStatus::FullAccess
        || calendar.optimisticAccessGrant();
}

bool MeetingStartAlerts::setting(const QString &key) const
{
    return m_settings.boolean(key).value_or(true);
}

void MeetingStartAlerts::startCalendarMonitoring()
{
    if (!setting(calendarEventsEnabledKey)) {
        stopCalendarMonitoring();
        return;
    }
    if (m_notifications)
        m_notifications->requestAuthorization();
    m_calendar.refreshAuthorizationStatus();
    if (isAccessGranted(m_calendar)) {
        m_calendar.reloadCalendars();
        m_calendar.reloadTodayEvents();
    } else {
        m_calendar.setEvents({});
        m_calendar.setCalendars({});
    }
    stopCalendarMonitoring();
    m_timer = BackgroundTask::start(
        this, [](QPointer<MeetingStartAlerts> self, CancellationToken token) -> QCoro::Task<> {
            while (self) {
                const bool slept = co_await Waits::sleepFor(
                    &self->m_clock, std::chrono::seconds(checkPeriodSeconds), token);
                if (!slept || !self || token.isCancelled())
                    co_return;
                self->m_calendar.reloadTodayEvents();
                self->checkMeetingStartAlerts();
            }
        });
    m_calendar.reloadTodayEvents();
    checkMeetingStartAlerts();
}

void MeetingStartAlerts::stopCalendarMonitoring()
{
    if (m_timer)
        m_timer->cancel();
    m_timer = nullptr;
}

bool MeetingStartAlerts::isMonitoring() const
{
    return m_timer && !m_timer->isFinished() && !m_timer->isCancelled();
}

void MeetingStartAlerts::checkMeetingStartAlerts()
{
    if (!isAccessGranted(m_calendar) || !setting(calendarStartAlertsEnabledKey)
        || !setting(calendarEventsEnabledKey))
        return;
    if (m_hooks.isSheetOpen && m_hooks.isSheetOpen())
        return;
    const QDateTime now = m_clock.now();
    for (const CalendarEventSnapshot &event : m_calendar.events()) {
        if (m_alerted.contains(event.id))
            continue;
        if (!(event.startDate <= now && event.endDate > now
                && event.startDate.secsTo(now) <= alertWindowSeconds))
            continue;
        m_alerted.insert(event.id);
        const CalendarStartPrompt prompt = m_hooks.makePrompt(event);
        const bool active = !m_hooks.isApplicationActive || m_hooks.isApplicationActive();
        if (!active) {
            if (m_notifications)
                m_notifications->deliverMeetingStartAlert(prompt.title,
                    prompt.suggestedTask() ? std::optional(prompt.suggestedTask()->name()) : std::nullopt);
        } else if (m_hooks.openPrompt) {
            m_hooks.openPrompt(prompt);
        }
        return;
    }
}
