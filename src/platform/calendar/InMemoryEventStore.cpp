#include "platform/calendar/InMemoryEventStore.h"

#include <coroutine>
#include <utility>

// One awaited call: its answer is fixed before `finish` resumes the caller, at once and on
// the test's own stack, so a test sees the outcome on its next line.
struct InMemoryEventStore::Pending {
    std::coroutine_handle<> waiter;
    bool done = false;
    CalendarAccessOutcome access;
    QList<EventStoreCalendar> calendars;
    QList<EventStoreEvent> events;

    auto wait()
    {
        struct Awaiter {
            Pending *pending;
            bool await_ready() const noexcept { return pending->done; }
            void await_suspend(std::coroutine_handle<> handle) noexcept { pending->waiter = handle; }
            void await_resume() const noexcept { }
        };
        return Awaiter {this};
    }
    void finish()
    {
        done = true;
        if (waiter)
            std::exchange(waiter, {}).resume();
    }
};

InMemoryEventStore::InMemoryEventStore(QObject *parent)
    : EventStore(parent)
{
}

InMemoryEventStore::~InMemoryEventStore() = default;

QCoro::Task<CalendarAccessOutcome> InMemoryEventStore::requestFullAccess()
{
    auto pending = std::make_shared<Pending>();
    m_accessRequests.append(pending);
    co_await pending->wait();
    co_return pending->access;
}

QCoro::Task<QList<EventStoreCalendar>> InMemoryEventStore::calendars()
{
    auto pending = std::make_shared<Pending>();
    pending->calendars = m_calendars;
    m_calendarLoads.append(pending);
    co_await pending->wait();
    co_return pending->calendars;
}

QCoro::Task<QList<EventStoreEvent>> InMemoryEventStore::events(
    QSet<QString> calendarIds, QDateTime start, QDateTime end)
{
    m_eventRequests.append({calendarIds, start, end});
    QSet<QString> existing;
    for (const EventStoreCalendar &calendar : std::as_const(m_calendars))
        existing.insert(calendar.id);
    const QSet<QString> read = calendarsToRead(calendarIds, existing);

    auto pending = std::make_shared<Pending>();
    for (const EventStoreEvent &event : std::as_const(m_events)) {
        if (read.contains(event.calendarId) && overlaps(event.start, event.end, start, end))
            pending->events.append(event);
    }
    m_eventLoads.append(pending);
    co_await pending->wait();
    co_return pending->events;
}

qsizetype InMemoryEventStore::pendingAccessRequests() const
{
    return m_accessRequests.size();
}

qsizetype InMemoryEventStore::pendingCalendarLoads() const
{
    return m_calendarLoads.size();
}

qsizetype InMemoryEventStore::pendingEventLoads() const
{
    return m_eventLoads.size();
}

void InMemoryEventStore::completeAccessRequest(
    const CalendarAccessOutcome &outcome, CalendarAuthorizationStatus statusAfter)
{
    Q_ASSERT(!m_accessRequests.isEmpty());
    const auto pending = m_accessRequests.takeFirst();
    m_status = statusAfter;
    pending->access = outcome;
    pending->finish();
}

void InMemoryEventStore::completeCalendarLoad(qsizetype index)
{
    Q_ASSERT(index < m_calendarLoads.size());
    m_calendarLoads.takeAt(index)->finish();
}

void InMemoryEventStore::completeEventLoad(qsizetype index)
{
    Q_ASSERT(index < m_eventLoads.size());
    m_eventLoads.takeAt(index)->finish();
}

void InMemoryEventStore::completeAllLoads()
{
    while (!m_calendarLoads.isEmpty() || !m_eventLoads.isEmpty()) {
        if (!m_calendarLoads.isEmpty())
            completeCalendarLoad();
        else
            completeEventLoad();
    }
}
