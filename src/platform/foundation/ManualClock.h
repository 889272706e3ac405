#pragma once

#include "platform/foundation/Clock.h"

/// A clock that moves only when told; for tests.
class ManualClock : public Clock {
    Q_OBJECT

public:
    explicit ManualClock(const QDateTime &start, QObject *parent = nullptr);

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }

    /// Sets wall time only, as a system sleep or a clock change does; monotonic time stays.
    void setNow(const QDateTime &instant);
    /// Moves wall and monotonic time forward together, as time passing awake does.
    void advance(qint64 milliseconds);
    /// How many waits are asleep on this clock; a test moves the clock only once the wait it
    /// means to end has begun, or the move lands before the wait and is lost.
    int sleepers() const;

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
};
