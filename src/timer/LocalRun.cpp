#include "timer/LocalRun.h"

#include "models/TimeEntry.h"
#include "platform/foundation/Clock.h"

#include <algorithm>

void LocalRun::begin(const QUuid &entryId, const QDateTime &startedAt, const Clock &clock, bool startedHere)
{
    m_entryId = entryId;
    m_startAtBegin = startedAt;
    m_sinceMonotonicMs = clock.monotonicMs();
    m_sinceWall = clock.now();
    m_startedHere = startedHere;
    m_futureStartNoticed = false;
}

double LocalRun::secondsHeld(const QUuid &entryId, const Clock &clock) const
{
    if (entryId.isNull() || entryId != m_entryId)
        return 0;
    const qint64 monotonic = clock.monotonicMs() - m_sinceMonotonicMs;
    const qint64 wall = m_sinceWall.msecsTo(clock.now());
    return double(std::max<qint64>({0, monotonic, wall})) / 1000.0;
}

double LocalRun::runSeconds(const TimeEntry &entry, const Clock &clock) const
{
    const double sinceStart = double(entry.startedAt().msecsTo(clock.now())) / 1000.0;
    return std::max(sinceStart, secondsHeld(entry.id(), clock));
}

QDateTime LocalRun::stopTime(const TimeEntry &entry, const Clock &clock) const
{
    const QDateTime now = clock.now();
    if (entry.id() != m_entryId)
        return now;
    const QDateTime heldEnd = m_startAtBegin.addMSecs(qint64(secondsHeld(entry.id(), clock) * 1000.0));
    return std::max({now, heldEnd, entry.startedAt()});
}

bool LocalRun::firstNoticeOfFutureStart(const QUuid &entryId)
{
    if (entryId != m_entryId || m_futureStartNoticed)
        return false;
    m_futureStartNoticed = true;
    return true;
}
