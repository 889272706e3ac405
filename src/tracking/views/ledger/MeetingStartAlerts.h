#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "calendar/CalendarStartPrompt.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class BackgroundTask;
class CalendarService;
class Clock;
class NotificationService;
class Settings;

/// While the ledger is on screen, checks every 60 s for a meeting that began at most 120 s ago:
/// the active program opens its tracking sheet, a program in the background posts a notification.
/// Each event alerts at most once for the life of this object.
class MeetingStartAlerts : public QObject {
    Q_OBJECT

public:
    static inline const QString calendarEventsEnabledKey = QStringLiteral("calendarEventsEnabled");
    static inline const QString calendarStartAlertsEnabledKey = QStringLiteral("calendarStartAlertsEnabled");
    static constexpr int checkPeriodSeconds = 60;
    static constexpr int alertWindowSeconds = 120;

    struct Hooks {
        std::function<CalendarStartPrompt(const CalendarEventSnapshot &)> makePrompt;
        /// A tracking sheet is open: the whole check waits for the next tick.
        std::function<bool()> isSheetOpen;
        std::function<void(const CalendarStartPrompt &)> openPrompt;
        /// Whether the program is the active application.
        std::function<bool()> isApplicationActive;
    };

    MeetingStartAlerts(CalendarService &calendar, const Settings &settings, const Clock &clock,
        NotificationService *notifications, Hooks hooks, QObject *parent = nullptr);

    static bool isAccessGranted(const CalendarService &calendar);

    void startCalendarMonitoring();
    void stopCalendarMonitoring();
    bool isMonitoring() const;
    void checkMeetingStartAlerts();

    /// Events alerted or tracked; never alerted again.
    const QSet<QString> &alertedCalendarEventIds() const { return m_alerted; }
    void markAlerted(const QString &eventId) { m_alerted.insert(eventId); }

private:
    bool setting(const QString &key) const;

    CalendarService &m_calendar;
    const Settings &m_settings;
    const Clock &m_clock;
    QPointer<NotificationService> m_notifications;
    Hooks m_hooks;
    QSet<QString> m_alerted;
    QPointer<BackgroundTask> m_timer;
};
