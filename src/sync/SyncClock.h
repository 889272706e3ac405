#pragma once

#include <QDateTime>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

class Clock;
class SupabaseClient;

/// The program's clock as a sync service reads it, and the server's clock beside it: the offset
/// measured from every answer of the service's backend client (ServerClockOffset), from the moment this
/// is made. Without a clock set, the computer's.
class SyncClock {
public:
    explicit SyncClock(SupabaseClient &client);

    /// Not owned; the last one set is the one the offset is measured with.
    void setClock(const Clock *clock);
    QDateTime now() const;
    /// The server's clock minus this device's.
    qint64 serverOffsetMs() const;
    /// Awaited before a change is dated to go up (ServerClockOffset::measured).
    QCoro::Task<> measured() const;
    /// A time of this device's clock (when a change was made) on the server's; none for no time.
    std::optional<QDateTime> onServer(const QDateTime &deviceTime) const;

private:
    SupabaseClient &m_client;
    QPointer<const Clock> m_clock;
};
