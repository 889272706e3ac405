#include "platform/foundation/Clock.h"

SystemClock::SystemClock(QObject *parent)
    : Clock(parent)
{
    m_started.start();
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

qint64 SystemClock::monotonicMs() const
{
    return m_started.elapsed();
}
