#include "app/shell/menubar/StoppedClockRollUp.h"

#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cmath>

StoppedClockRollUp::StoppedClockRollUp(const Clock *clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setInterval(1000 / 60);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &StoppedClockRollUp::step);
}

void StoppedClockRollUp::start(double from, double to)
{
    m_from = from;
    m_to = to;
    m_startMs = m_clock ? m_clock->monotonicMs() : 0;
    m_timer.start();
}

void StoppedClockRollUp::step()
{
    const qint64 nowMs = m_clock ? m_clock->monotonicMs() : m_startMs;
    const double t = std::min(double(nowMs - m_startMs) / 1000.0 / durationSeconds, 1.0);
    if (t >= 1) {
        m_timer.stop();
        Q_EMIT valueChanged(m_to);
        return;
    }
    Q_EMIT valueChanged(m_from + (1 - std::pow(1 - t, 3)) * (m_to - m_from));
}
