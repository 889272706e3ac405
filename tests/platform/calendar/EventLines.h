#pragma once

#include "platform/calendar/EventStore.h"

#include <QStringList>

/// What a calendar test compares of each event: id, start and end in UTC, title, whole day;
/// sorted, so the store's order does not matter.
inline QStringList describe(const QList<EventStoreEvent> &events)
{
    using namespace Qt::StringLiterals;
    QStringList lines;
    for (const EventStoreEvent &e : events) {
        lines.append(e.eventIdentifier.value_or(u"<none>"_s) + u' ' + e.start.toUTC().toString(Qt::ISODate)
            + u' ' + e.end.toUTC().toString(Qt::ISODate) + u' ' + e.title
            + (e.isAllDay ? u" all-day"_s : QString()));
    }
    lines.sort();
    return lines;
}
