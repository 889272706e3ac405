#pragma once

#include "platform/calendar/EventStore.h"

#include <memory>

/// A store a test fills and answers by hand: it sets the permission, the calendars and the
/// events, and finishes each load or access request when it chooses, in any order. A load
/// answers with what the store held when the load started.
class InMemoryEventStore : public EventStore {
    Q_OBJECT

public:
    struct EventRequest {
        QSet<QString> calendarIds;
        QDateTime start;
        QDateTime end;
    };

    explicit InMemoryEventStore(QObject *parent = nullptr);
    ~InMemoryEventStore() override;

    CalendarAuthorizationStatus authorizationStatus() const override { return m_status; }
    QCoro::Task<CalendarAccessOutcome> requestFullAccess() override;
    QCoro::Task<QList<EventStoreCalendar>> calendars() override;
    QCoro::Task<QList<EventStoreEvent>> events(
        QSet<QString> calendarIds, QDateTime start, QDateTime end) override;

    void setAuthorizationStatus(CalendarAuthorizationStatus status) { m_status = status; }
    void setCalendars(const QList<EventStoreCalendar> &calendars) { m_calendars = calendars; }
    void setEvents(const QList<EventStoreEvent> &events) { m_events = events; }

    qsizetype pendingAccessRequests() const;
    qsizetype pendingCalendarLoads() const;
    qsizetype pendingEventLoads() const;
    /// What each event load was asked for, oldest first.
    const QList<EventRequest> &eventRequests() const { return m_eventRequests; }

    /// Ends the oldest pending access request: the permission becomes `statusAfter`, then the
    /// request answers `outcome`.
    void completeAccessRequest(const CalendarAccessOutcome &outcome, CalendarAuthorizationStatus statusAfter);
    /// Ends the pending load at `index` (0 is the oldest still pending).
    void completeCalendarLoad(qsizetype index = 0);
    void completeEventLoad(qsizetype index = 0);
    /// Ends every pending load, oldest first, including loads that finishing one starts.
    void completeAllLoads();

private:
    struct Pending;

    CalendarAuthorizationStatus m_status = CalendarAuthorizationStatus::NotDetermined;
    QList<EventStoreCalendar> m_calendars;
    QList<EventStoreEvent> m_events;
    QList<EventRequest> m_eventRequests;
    QList<std::shared_ptr<Pending>> m_accessRequests;
    QList<std::shared_ptr<Pending>> m_calendarLoads;
    QList<std::shared_ptr<Pending>> m_eventLoads;
};
