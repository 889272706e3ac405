#pragma once

#include "platform/reachability/NetworkReachability.h"

/// Reachability that reports what a test tells it to.
class ControllableNetworkReachability : public NetworkReachability {
    Q_OBJECT

public:
    /// `initiallyOnline` is the first report after the first start(); a later start() reports the
    /// path last reported, as a watcher started again finds the network as it is.
    explicit ControllableNetworkReachability(bool initiallyOnline = true, QObject *parent = nullptr);

    void start() override;
    void stop() override;
    bool isStarted() const { return m_running; }

    /// Reports a path, as a change of the network would; nothing while stopped.
    void report(bool online);

private:
    bool m_online;
    bool m_running = false;
};
