#include "platform/foundation/ManualClock.h"

ManualClock::ManualClock(const QDateTime &start, QObject *parent)
    : Clock(parent)
    , m_now(start.toUTC())
{
}

void ManualClock::setNow(const QDateTime &instant)
{
    m_now = instant.toUTC();
    Q_EMIT moved();
}

void ManualClock::advance(qint64 milliseconds)
{
    m_now = m_now.addMSecs(milliseconds);
    m_monotonicMs += milliseconds;
    Q_EMIT moved();
}

int ManualClock::sleepers() const
{
    return receivers(SIGNAL(moved()));
}
