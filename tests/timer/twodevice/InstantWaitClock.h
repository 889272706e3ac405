#pragma once

#include "platform/foundation/ManualClock.h"

#include <QMetaMethod>
#include <QTimer>

/// A device's time for work whose waits no check of a run looks at (the retries of a request the
/// network refused): it reads the device's clock and ends each wait as soon as it begins, so a step
/// taken offline costs no real time while the device's own clock stands still, as in any step.
class InstantWaitClock : public Clock {
public:
    explicit InstantWaitClock(const ManualClock &device)
        : m_device(device)
    {
    }

    QDateTime now() const override { return m_device.now().addMSecs(m_skippedMs); }
    qint64 monotonicMs() const override { return m_device.monotonicMs() + m_skippedMs; }

protected:
    void connectNotify(const QMetaMethod &signal) override
    {
        // A wait that lasts longer than a few retries is left to run out in real time: a loop that
        // waits forever must not spin.
        if (signal != QMetaMethod::fromSignal(&Clock::moved) || m_skippedMs >= longestSkipMs)
            return;
        // After the waiter's connection is made, from the event loop.
        QTimer::singleShot(0, this, [this] {
            m_skippedMs += skipMs;
            Q_EMIT moved();
        });
    }

private:
    static constexpr qint64 skipMs = 1000;
    static constexpr qint64 longestSkipMs = 30000;
    const ManualClock &m_device;
    qint64 m_skippedMs = 0;
};
