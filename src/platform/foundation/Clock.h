#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

/// Where the program reads the time, so tests can hold and move it.
/// `now()` is wall time and keeps running while the computer sleeps; `monotonicMs()` never
/// jumps but stops during sleep, like every QTimer.
class Clock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The current instant, in UTC.
    virtual QDateTime now() const = 0;
    /// Milliseconds from an arbitrary fixed start; only differences mean anything.
    virtual qint64 monotonicMs() const = 0;

Q_SIGNALS:
    /// The clock was set or advanced by hand (never emitted by the system clock).
    void moved();
};

/// The computer's clock.
class SystemClock : public Clock {
    Q_OBJECT

public:
    explicit SystemClock(QObject *parent = nullptr);

    QDateTime now() const override;
    qint64 monotonicMs() const override;

private:
    QElapsedTimer m_started;
};
