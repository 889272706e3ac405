#include "sync/SyncClock.h"

#include "platform/foundation/Clock.h"
#include "sync/ServerClockOffset.h"

SyncClock::SyncClock(SupabaseClient &client)
    : m_client(client)
{
    // Measured from every answer on, so the first change sent is dated on the server's clock too.
    ServerClockOffset::of(m_client, nullptr);
}

void SyncClock::setClock(const Clock *clock)
{
    m_clock = clock;
    ServerClockOffset::of(m_client, clock);
}

QDateTime SyncClock::now() const
{
    return m_clock ? m_clock->now() : QDateTime::currentDateTimeUtc();
}

qint64 SyncClock::serverOffsetMs() const
{
    return ServerClockOffset::of(m_client, m_clock).offsetMs();
}

QCoro::Task<> SyncClock::measured() const
{
    return ServerClockOffset::of(m_client, m_clock).measured();
}

std::optional<QDateTime> SyncClock::onServer(const QDateTime &deviceTime) const
{
    return deviceTime.isValid() ? std::optional(deviceTime.addMSecs(serverOffsetMs())) : std::nullopt;
}
