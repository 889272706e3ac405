#pragma once

#include <QObject>
#include <QTimer>

/// Ticks once a second on the whole second, so every running clock of the program changes
/// together, while it is active.
class LiveTicker : public QObject {
    Q_OBJECT
public:
    explicit LiveTicker(QObject *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    void tick();

private:
    void scheduleNext();

    QTimer m_timer;
};
