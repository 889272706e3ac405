#pragma once

#include <QObject>

/// Ticks once a second on the whole second, so every running clock of the program changes
/// together, while it is active. All active tickers of a thread share one timer: the program wakes
/// once a second however many clocks show.
class LiveTicker : public QObject {
    Q_OBJECT
public:
    explicit LiveTicker(QObject *parent = nullptr);
    ~LiveTicker() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void tick();

private:
    bool m_active = false;
};
