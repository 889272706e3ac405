#pragma once

#include "settings/SettingsTabModel.h"

#include <QVariantList>

class CalendarService;

/// The Calendar tab: access to the person's calendars and which of them are read (through the
/// tab's own calendar service), the three meeting switches, and the working week. The week start
/// follows the person through the preferences sync: each change is sent, then the timer's totals
/// are fetched again.
class CalendarSettingsModel : public SettingsTabModel {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("calendar/CalendarService.h")
    Q_PROPERTY(CalendarService *calendar READ calendar NOTIFY environmentChanged)
    Q_PROPERTY(bool hasAccess READ hasAccess NOTIFY accessChanged)
    Q_PROPERTY(bool canAsk READ canAsk NOTIFY accessChanged)
    Q_PROPERTY(QString accessTitle READ accessTitle NOTIFY accessChanged)
    Q_PROPERTY(QString accessIcon READ accessIcon NOTIFY accessChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY accessChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY accessChanged)
    Q_PROPERTY(QString continueTooltip READ continueTooltip NOTIFY accessChanged)
    Q_PROPERTY(QVariantList calendarRows READ calendarRows NOTIFY accessChanged)
    Q_PROPERTY(QString noCalendarsText READ noCalendarsText CONSTANT)
    Q_PROPERTY(bool eventsEnabled READ eventsEnabled WRITE setEventsEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool meetingAttentionEnabled READ meetingAttentionEnabled WRITE setMeetingAttentionEnabled
            NOTIFY switchesChanged)
    Q_PROPERTY(
        bool startAlertsEnabled READ startAlertsEnabled WRITE setStartAlertsEnabled NOTIFY switchesChanged)
    Q_PROPERTY(int weekStartDay READ weekStartDay WRITE setWeekStartDay NOTIFY weekChanged)
    Q_PROPERTY(QVariantList workDays READ workDays NOTIFY weekChanged)
    Q_PROPERTY(int startHour READ startHour WRITE setStartHour NOTIFY weekChanged)
    Q_PROPERTY(int endHour READ endHour WRITE setEndHour NOTIFY weekChanged)
    Q_PROPERTY(int breakMinutes READ breakMinutes WRITE setBreakMinutes NOTIFY weekChanged)
    Q_PROPERTY(QVariantList startChoices READ startChoices CONSTANT)
    Q_PROPERTY(QVariantList endChoices READ endChoices NOTIFY weekChanged)
    Q_PROPERTY(QVariantList breakChoices READ breakChoices CONSTANT)
    Q_PROPERTY(bool hoursInvalid READ hoursInvalid NOTIFY weekChanged)

public:
    static inline const QString eventsEnabledKey = QStringLiteral("calendarEventsEnabled");
    static inline const QString meetingAttentionKey = QStringLiteral("calendarMeetingAttentionEnabled");
    static inline const QString startAlertsKey = QStringLiteral("calendarStartAlertsEnabled");
    static inline const QString deniedText
        = QStringLiteral("Velto cannot open its calendars folder. Check that you can read it.");
    static inline const QString noCalendarsAvailableText = QStringLiteral("No calendars are available.");

    using SettingsTabModel::SettingsTabModel;

    CalendarService *calendar() const { return m_calendar; }
    bool hasAccess() const;
    bool canAsk() const;
    QString accessTitle() const;
    QString accessIcon() const;
    QString statusText() const;
    bool statusIsError() const;
    QString continueTooltip() const;
    /// One entry per calendar: id, title, sourceTitle, colorHex, selected.
    QVariantList calendarRows() const;
    QString noCalendarsText() const { return noCalendarsAvailableText; }
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void refreshEvents();
    Q_INVOKABLE void toggleCalendar(const QString &calendarId);
    Q_INVOKABLE void useAllCalendars();

    bool eventsEnabled() const;
    void setEventsEnabled(bool enabled);
    bool meetingAttentionEnabled() const;
    void setMeetingAttentionEnabled(bool enabled);
    bool startAlertsEnabled() const;
    void setStartAlertsEnabled(bool enabled);

    int weekStartDay() const;
    void setWeekStartDay(int day);
    /// Seven booleans, Sunday first.
    QVariantList workDays() const;
    Q_INVOKABLE void setWorkDay(int day, bool workDay);
    int startHour() const;
    void setStartHour(int hour);
    int endHour() const;
    void setEndHour(int hour);
    int breakMinutes() const;
    void setBreakMinutes(int minutes);
    /// {value, label} entries; hours labelled as a time of day in the person's locale.
    QVariantList startChoices() const;
    QVariantList endChoices() const;
    QVariantList breakChoices() const;
    bool hoursInvalid() const { return startHour() >= endHour(); }

Q_SIGNALS:
    void accessChanged();
    void switchesChanged();
    void weekChanged();

protected:
    void wire() override;
    void appeared() override;

private:
    void fetchPreferences();
    void sendWeekStart(int day);
    void writeBoolean(const QString &key, bool value);

    CalendarService *m_calendar = nullptr;
    bool m_writingWeekStart = false;
};
