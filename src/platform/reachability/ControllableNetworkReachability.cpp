#include "platform/reachability/ControllableNetworkReachability.h"

#include <QTimer>

ControllableNetworkReachability::ControllableNetworkReachability(bool initiallyOnline, QObject *parent)
    : NetworkReachability(parent)
    , m_online(initiallyOnline)
{
}

void ControllableNetworkReachability::start()
{
    if (m_running)
        return;
    m_running = true;
    QTimer::singleShot(0, this, [this] { report(m_online); });
}

void ControllableNetworkReachability::stop()
{
    m_running = false;
}

void ControllableNetworkReachability::report(bool online)
{
    if (!m_running)
        return;
    m_online = online;
    Q_EMIT pathReported(online);
}
