#include "ui/shell/menubar/LiveTicker.h"

#include <QDateTime>

LiveTicker::LiveTicker(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        scheduleNext();
        Q_EMIT tick();
    });
}

void LiveTicker::setActive(bool active)
{
    if (active == isActive())
        return;
    if (active)
        scheduleNext();
    else
        m_timer.stop();
}

void LiveTicker::scheduleNext()
{
    // The anchor of all clocks is a whole second, so aiming at the next whole second keeps them in step.
    const qint64 intoSecond = QDateTime::currentMSecsSinceEpoch() % 1000;
    m_timer.start(int(1000 - intoSecond));
}
