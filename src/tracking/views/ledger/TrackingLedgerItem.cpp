#include "tracking/views/ledger/TrackingLedgerItem.h"

#include "models/TimeEntry.h"
#include "platform/foundation/UuidText.h"

using namespace Qt::StringLiterals;

TimeEntry *TrackingLedgerItem::timeEntry() const
{
    const auto *entry = std::get_if<TimeEntry *>(&m_payload);
    return entry ? *entry : nullptr;
}

QString TrackingLedgerItem::id() const
{
    if (const TimeEntry *entry = timeEntry())
        return u"entry-"_s + UuidText::upper(entry->id());
    return u"calendar-"_s + event()->id;
}

QDateTime TrackingLedgerItem::startDate() const
{
    if (const TimeEntry *entry = timeEntry())
        return entry->startedAt();
    return event()->startDate;
}

bool TrackingLedgerItem::isUpcoming(const QDateTime &now) const
{
    return !isEntry() && event()->startDate > now;
}

bool TrackingLedgerItem::isOrderedBefore(const TrackingLedgerItem &other, const QDateTime &now) const
{
    const bool upcoming = isUpcoming(now);
    if (upcoming != other.isUpcoming(now))
        return upcoming;
    const QDateTime start = startDate();
    const QDateTime otherStart = other.startDate();
    if (upcoming)
        return start < otherStart;
    if (start != otherStart)
        return start > otherStart;
    return !isEntry() && other.isEntry();
}
