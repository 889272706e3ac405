#include "platform/calendar/EventStore.h"

using namespace Qt::StringLiterals;

QString EventStore::noCalendarsMessage() const
{
    return u"No calendars were found."_s;
}

QSet<QString> EventStore::calendarsToRead(const QSet<QString> &requested, const QSet<QString> &existing)
{
    const QSet<QString> taken = QSet<QString>(requested).intersect(existing);
    return taken.isEmpty() ? existing : taken;
}

bool EventStore::overlaps(
    const QDateTime &start, const QDateTime &end, const QDateTime &windowStart, const QDateTime &windowEnd)
{
    if (start >= windowEnd)
        return false;
    return end > windowStart || (start >= windowStart && end <= start);
}

QString EventStore::occurrenceKey(const QDateTime &originalStart)
{
    return originalStart.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'");
}

QString EventStore::occurrenceKey(QDate originalDay)
{
    return originalDay.toString(u"yyyyMMdd");
}
