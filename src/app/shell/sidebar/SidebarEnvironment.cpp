#include "app/shell/sidebar/SidebarEnvironment.h"

SidebarEnvironment::SidebarEnvironment(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void SidebarEnvironment::openWindow(const QString &identifier) const
{
    if (m_services.openWindow)
        m_services.openWindow(identifier);
}
