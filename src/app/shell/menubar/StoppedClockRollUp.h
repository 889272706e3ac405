#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class Clock;

/// Rolls the stopped clock from the raw to the rounded duration over 0.7 s on an ease-out
/// cubic curve, 60 steps a second, timed by the given clock.
class StoppedClockRollUp : public QObject {
    Q_OBJECT
public:
    static constexpr double durationSeconds = 0.7;

    explicit StoppedClockRollUp(const Clock *clock, QObject *parent = nullptr);

    void start(double from, double to);
    void stop() { m_timer.stop(); }
    bool isRunning() const { return m_timer.isActive(); }

Q_SIGNALS:
    void valueChanged(double value);

private:
    void step();

    QPointer<const Clock> m_clock;
    QTimer m_timer;
    qint64 m_startMs = 0;
    double m_from = 0;
    double m_to = 0;
};
