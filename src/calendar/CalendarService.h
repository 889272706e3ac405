#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "calendar/CalendarSourceOption.h"
#include "calendar/CalendarStore.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimeZone>

#include <optional>

class Clock;
class Settings;

/// Read-only access to the person's calendars: whether access is granted, the calendars to
/// choose from, the choice (kept in the settings) and today's timed events of the chosen
/// calendars. The ledger and the palettes share one; every calendar settings tab makes its own,
/// and they share only the settings keys.
class CalendarService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<CalendarEventSnapshot> events READ events WRITE setEvents NOTIFY eventsChanged)
    Q_PROPERTY(
        QList<CalendarSourceOption> calendars READ calendars WRITE setCalendars NOTIFY calendarsChanged)
    Q_PROPERTY(QStringList selectedCalendarIds READ selectedCalendarIdList WRITE setSelectedCalendarIdList
            NOTIFY selectedCalendarIdsChanged)
    Q_PROPERTY(int authorizationStatus READ authorizationStatusNumber NOTIFY authorizationStatusChanged)
    Q_PROPERTY(bool optimisticAccessGrant READ optimisticAccessGrant NOTIFY optimisticAccessGrantChanged)
    Q_PROPERTY(bool isRequestingAccess READ isRequestingAccess NOTIFY isRequestingAccessChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasCalendarAccess READ hasCalendarAccess NOTIFY hasCalendarAccessChanged)
    Q_PROPERTY(bool canRequestAccess READ canRequestAccess NOTIFY authorizationStatusChanged)
    Q_PROPERTY(bool hasCustomSelection READ hasCustomSelection NOTIFY selectedCalendarIdsChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY selectionSummaryChanged)

public:
    static inline const QString selectedCalendarIdsKey = QStringLiteral("calendarSelectedCalendarIds");
    static inline const QString calendarAccessGrantedKey = QStringLiteral("calendarAccessGranted");
    /// Shown when access holds but the store has no calendar: the store says where calendars come
    /// from on this desktop.
    QString noCalendarsMessage() const;
    static inline const QString accessNotGrantedMessage = QStringLiteral("Calendar access was not granted.");

    /// Takes `eventStore` as its child unless it has a parent already, and reads the access and,
    /// when granted, the calendars and today's events. "Today" is the day of the clock's time in
    /// `timeZone`.
    CalendarService(EventStore *eventStore, Settings *settings, Clock *clock,
        const QTimeZone &timeZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);
    /// Makes its store with `makeEventStore` at the first refresh, reload or access request, and
    /// reads nothing before: until then the access is not determined and there are no events.
    CalendarService(CalendarStore::EventStoreFactory makeEventStore, Settings *settings, Clock *clock,
        const QTimeZone &timeZone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    const QList<CalendarEventSnapshot> &events() const { return m_events; }
    void setEvents(const QList<CalendarEventSnapshot> &events);
    const QList<CalendarSourceOption> &calendars() const { return m_calendars; }
    void setCalendars(const QList<CalendarSourceOption> &calendars);

    /// The chosen calendars' ids; empty means every calendar.
    const QSet<QString> &selectedCalendarIdsValue() const { return m_selectedCalendarIds; }
    CalendarAuthorizationStatus authorizationStatus() const { return m_authorizationStatus; }
    /// Access assumed after a granted request while the store does not report it yet.
    bool optimisticAccessGrant() const { return m_optimisticAccessGrant; }
    bool isRequestingAccess() const { return m_isRequestingAccess; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    bool hasCalendarAccess() const;
    bool canRequestAccess() const;
    bool hasCustomSelection() const { return !m_selectedCalendarIds.isEmpty(); }
    QString selectionSummary() const;

    /// Re-reads the store's permission; nothing while an access request runs.
    Q_INVOKABLE void refreshAuthorizationStatus();
    /// Asks the store for full access; the outcome shows in the properties.
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void reloadAll();
    /// Starts a load of the calendar list; only the latest started load is applied.
    Q_INVOKABLE void reloadCalendars();
    /// Starts a load of today's events; only the latest started load is applied.
    Q_INVOKABLE void reloadTodayEvents();

    /// Stores the choice and reloads today's events.
    void setSelectedCalendarIds(const QSet<QString> &ids);
    Q_INVOKABLE void setCalendarSelected(const QString &calendarId, bool selected);
    Q_INVOKABLE void selectAllCalendars();

Q_SIGNALS:
    void eventsChanged();
    void calendarsChanged();
    void selectedCalendarIdsChanged();
    void authorizationStatusChanged();
    void optimisticAccessGrantChanged();
    void isRequestingAccessChanged();
    void errorMessageChanged();
    void hasCalendarAccessChanged();
    void selectionSummaryChanged();

private:
    int authorizationStatusNumber() const { return int(m_authorizationStatus); }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    QStringList selectedCalendarIdList() const;
    void setSelectedCalendarIdList(const QStringList &ids)
    {
        setSelectedCalendarIds({ids.begin(), ids.end()});
    }

    void setAuthorizationStatus(CalendarAuthorizationStatus status);
    void setOptimisticAccessGrant(bool granted);
    void setRequestingAccess(bool requesting);
    void setErrorMessage(const std::optional<QString> &message);
    void setSelectionValue(const QSet<QString> &ids);
    void storeSelection(const QSet<QString> &ids);
    QSet<QString> storedSelection() const;
    void adoptStoredSelection();
    void finishAccessRequest(const CalendarAccessOutcome &outcome);
    void applyCalendars(const QList<CalendarSourceOption> &calendars);
    /// What one read of the events asks the store for.
    struct EventsRead {
        QSet<QString> selection;
        QDateTime start;
        QDateTime end;
        bool operator==(const EventsRead &) const = default;
    };
    void readEvents(const EventsRead &read);
    void finishEventsRead(
        qint64 generation, const EventsRead &read, const std::optional<QList<CalendarEventSnapshot>> &events);
    /// Emits the derived values' signals when they changed across `change`.
    template <typename Change> void changingDerived(Change change);

    CalendarStore m_store;
    Settings *m_settings;
    Clock *m_clock;
    QTimeZone m_timeZone;
    qint64 m_eventsGeneration = 0;
    // One read at a time: a store may take its whole connect timeout for each (15 s for a calendar
    // that never comes online), and reads queued behind it would each wait it out in turn.
    bool m_eventsReading = false;
    std::optional<EventsRead> m_nextEventsRead;
    qint64 m_calendarsGeneration = 0;
    bool m_optimisticAccessGrant = false;
    QList<CalendarEventSnapshot> m_events;
    QList<CalendarSourceOption> m_calendars;
    QSet<QString> m_selectedCalendarIds;
    CalendarAuthorizationStatus m_authorizationStatus = CalendarAuthorizationStatus::NotDetermined;
    bool m_isRequestingAccess = false;
    std::optional<QString> m_errorMessage;
};
