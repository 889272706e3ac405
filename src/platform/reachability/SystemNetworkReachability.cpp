#include "platform/reachability/SystemNetworkReachability.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcReachability, "com.fernlake.Velto.Reachability")

SystemNetworkReachability::~SystemNetworkReachability()
{
    stop();
}

bool SystemNetworkReachability::isUsable(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
        return false;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        return true;
    }
    return true;
}

void SystemNetworkReachability::start()
{
    if (m_running)
        return;
    m_running = true;
    if (QNetworkInformation::instance()
        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        m_connection = connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged,
            this, &SystemNetworkReachability::report);
    } else {
        qCInfo(lcReachability) << "no network information backend; the network counts as usable";
    }
    QTimer::singleShot(0, this, &SystemNetworkReachability::report);
}

void SystemNetworkReachability::stop()
{
    m_running = false;
    disconnect(m_connection);
}

void SystemNetworkReachability::report()
{
    if (!m_running)
        return;
    const auto *information = QNetworkInformation::instance();
    Q_EMIT pathReported(information ? isUsable(information->reachability())
                                    : isUsable(QNetworkInformation::Reachability::Unknown));
}
