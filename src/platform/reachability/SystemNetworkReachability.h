#pragma once

#include "platform/reachability/NetworkReachability.h"

#include <QNetworkInformation>

/// Reachability from the system's network information backend (NetworkManager on Linux).
/// Without a backend, or while it does not know, the network counts as usable: the program
/// then tries its requests and handles their failures rather than holding them back.
class SystemNetworkReachability : public NetworkReachability {
    Q_OBJECT

public:
    using NetworkReachability::NetworkReachability;
    ~SystemNetworkReachability() override;

    void start() override;
    void stop() override;

    /// Unknown, Online and Site (an intranet may hold the backend) count as usable.
    static bool isUsable(QNetworkInformation::Reachability reachability);

private:
    void report();

    QMetaObject::Connection m_connection;
    bool m_running = false;
};
