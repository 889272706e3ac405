#pragma once

#include <QDateTime>
#include <QUuid>

class Clock;
class TimeEntry;

/// How long this device has run the entry it shows, counted on its own clock from the moment it
/// started or adopted it, so another device's clock never shortens or lengthens it. Wall time counts
/// a sleep; monotonic time survives the wall clock being set back; the larger of the two counts.
class LocalRun {
public:
    /// The entry became the one shown, starting at `startedAt`; `startedHere` when this device
    /// started it just now.
    void begin(const QUuid &entryId, const QDateTime &startedAt, const Clock &clock, bool startedHere);
    void clear() { *this = LocalRun(); }

    bool isStartedHere(const QUuid &entryId) const { return m_entryId == entryId && m_startedHere; }
    bool isFor(const QUuid &entryId) const { return !entryId.isNull() && m_entryId == entryId; }
    /// Seconds since begin() for this entry; 0 for another one.
    double secondsHeld(const QUuid &entryId, const Clock &clock) const;
    /// The length a stop now is judged by: from the entry's start to now on this device's clock, or
    /// the time held here when that is longer (the start lies ahead on this clock).
    double runSeconds(const TimeEntry &entry, const Clock &clock) const;
    /// Where a stop now ends the entry: now, or later on its start's clock when that runs ahead of
    /// this one, so the time held here is kept and the end never lies before the start. Counted from
    /// the start the entry had when it became the one shown: discarded idle time moves the start
    /// later, not the end.
    QDateTime stopTime(const TimeEntry &entry, const Clock &clock) const;

    /// True once per entry whose start lies ahead of this device's clock.
    bool firstNoticeOfFutureStart(const QUuid &entryId);

private:
    QUuid m_entryId;
    qint64 m_sinceMonotonicMs = 0;
    QDateTime m_sinceWall;
    QDateTime m_startAtBegin;
    bool m_startedHere = false;
    bool m_futureStartNoticed = false;
};
