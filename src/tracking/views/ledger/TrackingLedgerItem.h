#pragma once

#include "calendar/CalendarEventSnapshot.h"

#include <QDateTime>
#include <QString>

#include <variant>

class TimeEntry;

/// One row of the ledger list: a time entry of the selected day (held by pointer to the stored
/// record) or a calendar event offered for tracking (held as a copy).
class TrackingLedgerItem {
public:
    static TrackingLedgerItem entry(TimeEntry *entry) { return TrackingLedgerItem(entry); }
    static TrackingLedgerItem calendarProposal(CalendarEventSnapshot event)
    {
        return TrackingLedgerItem(std::move(event));
    }

    bool isEntry() const { return std::holds_alternative<TimeEntry *>(m_payload); }
    /// Null for a proposal.
    TimeEntry *timeEntry() const;
    /// Null for an entry.
    const CalendarEventSnapshot *event() const { return std::get_if<CalendarEventSnapshot>(&m_payload); }

    /// "entry-<UPPER-CASE UUID>" or "calendar-<event id>": unique across both kinds.
    QString id() const;
    QDateTime startDate() const;
    /// Whether this item is listed above `other` at `now`: meetings still to come first (the next
    /// one on top), then everything that started, latest first, a proposal before an entry at the
    /// same start.
    bool isOrderedBefore(const TrackingLedgerItem &other, const QDateTime &now) const;

private:
    explicit TrackingLedgerItem(TimeEntry *entry)
        : m_payload(entry)
    {
    }
    explicit TrackingLedgerItem(CalendarEventSnapshot event)
        : m_payload(std::move(event))
    {
    }
    bool isUpcoming(const QDateTime &now) const;

    std::variant<TimeEntry *, CalendarEventSnapshot> m_payload;
};
