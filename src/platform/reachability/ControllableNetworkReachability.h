#pragma once

#include "platform/reachability/NetworkReachability.h"

/// Reachability that reports what a test tells it to.
class ControllableNetworkReachability : public NetworkReachability {
    Q_OBJECT

public:
    /// `initiallyOnline` is the first report after start().
    explicit ControllableNetworkReachability(bool initiallyOnline = true, QObject *parent = nullptr);

    void start() override;
    void stop() override;
    bool isStarted() const { return m_running; }

    /// Reports a path, as a change of the network would; nothing while stopped.
    void report(bool online);

private:
    bool m_initiallyOnline;
    bool m_running = false;
};
