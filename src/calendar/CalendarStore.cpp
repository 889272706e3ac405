#include "calendar/CalendarStore.h"

#include "calendar/CalendarColorHex.h"

#include <algorithm>
#include <utility>

namespace {
// Plain text order: by code point of the canonically composed text, case-sensitive and
// the same in every locale.
QList<uint> plainKey(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C).toUcs4();
}
} // namespace

CalendarStore::CalendarStore(EventStore *eventStore)
    : m_eventStore(eventStore)
{
}

CalendarStore::CalendarStore(EventStoreFactory make)
    : m_make(std::move(make))
{
}

EventStore *CalendarStore::eventStore() const
{
    if (m_make)
        m_eventStore = std::exchange(m_make, nullptr)();
    return m_eventStore;
}

QCoro::Task<QList<CalendarSourceOption>> CalendarStore::calendars() const
{
    QPointer<EventStore> store = eventStore();
    if (!store)
        co_return {};
    co_return options(co_await store->calendars());
}

QCoro::Task<QList<CalendarEventSnapshot>> CalendarStore::events(
    QSet<QString> calendarIds, QDateTime start, QDateTime end) const
{
    QPointer<EventStore> store = eventStore();
    if (!store)
        co_return {};
    co_return snapshots(co_await store->events(calendarIds, start, end));
}

QList<CalendarSourceOption> CalendarStore::options(const QList<EventStoreCalendar> &calendars)
{
    QList<CalendarSourceOption> result;
    for (const EventStoreCalendar &calendar : calendars) {
        if (calendar.isBirthdayCalendar && !calendar.allowsContentModifications)
            continue;
        result.append({calendar.id, calendar.title, calendar.sourceTitle, calendarColorHex(calendar.color)});
    }
    std::stable_sort(
        result.begin(), result.end(), [](const CalendarSourceOption &a, const CalendarSourceOption &b) {
            const QList<uint> sourceA = plainKey(a.sourceTitle);
            const QList<uint> sourceB = plainKey(b.sourceTitle);
            if (sourceA != sourceB)
                return sourceA < sourceB;
            return plainKey(a.title) < plainKey(b.title);
        });
    return result;
}

QList<CalendarEventSnapshot> CalendarStore::snapshots(const QList<EventStoreEvent> &events)
{
    QList<EventStoreEvent> timed;
    for (const EventStoreEvent &event : events) {
        if (!event.isAllDay && event.start.isValid() && event.end.isValid())
            timed.append(event);
    }
    std::stable_sort(timed.begin(), timed.end(),
        [](const EventStoreEvent &a, const EventStoreEvent &b) { return a.start < b.start; });
    QList<CalendarEventSnapshot> result;
    for (const EventStoreEvent &event : std::as_const(timed)) {
        const QString id = event.eventIdentifier.value_or(
            CalendarEventSnapshot::fallbackId(event.calendarItemIdentifier, event.start));
        result.append({id, event.title, event.notes, event.location, event.start, event.end});
    }
    return result;
}
