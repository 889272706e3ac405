#pragma once

#include "calendar/CalendarEventSnapshot.h"
#include "calendar/CalendarSourceOption.h"
#include "platform/calendar/EventStore.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>

/// The service's one way to its event store: it lists the calendars a person can choose and
/// today's timed events, as the program's own values.
class CalendarStore {
public:
    using EventStoreFactory = std::function<EventStore *()>;

    explicit CalendarStore(EventStore *eventStore);
    /// Makes the event store with `make` when it is first needed, once.
    explicit CalendarStore(EventStoreFactory make);

    /// Makes the event store now if it is made on first use.
    EventStore *eventStore() const;

    /// Every calendar but read-only birthday calendars, by account title, then title.
    QCoro::Task<QList<CalendarSourceOption>> calendars() const;
    /// The timed events of the chosen calendars (all of them when none is chosen or none of the
    /// chosen exists) that overlap [start, end), by start.
    QCoro::Task<QList<CalendarEventSnapshot>> events(
        QSet<QString> calendarIds, QDateTime start, QDateTime end) const;

    /// The conversions, on their own so they can be checked without a store.
    static QList<CalendarSourceOption> options(const QList<EventStoreCalendar> &calendars);
    static QList<CalendarEventSnapshot> snapshots(const QList<EventStoreEvent> &events);

private:
    // Making the desktop store asks the session bus, so it waits until a screen reads calendars.
    mutable EventStoreFactory m_make;
    mutable QPointer<EventStore> m_eventStore;
};
