#include "workmanagement/views/ExternalWorkEnvironment.h"

#include "platform/foundation/Clock.h"
#include "platform/links/BrowserOpener.h"

ExternalWorkEnvironment::ExternalWorkEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (!m_services.browser)
        m_services.browser = std::make_shared<SystemBrowserOpener>();
    if (!m_services.clock) {
        m_systemClock = std::make_unique<SystemClock>();
        m_services.clock = m_systemClock.get();
    }
}

ExternalWorkEnvironment::~ExternalWorkEnvironment() = default;

QDateTime ExternalWorkEnvironment::now() const
{
    return m_services.clock->now();
}
