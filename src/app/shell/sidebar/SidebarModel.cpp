#include "app/shell/sidebar/SidebarModel.h"

SidebarModel::SidebarModel(QObject *parent)
    : QObject(parent)
{
}

void SidebarModel::setEnvironment(SidebarEnvironment *environment)
{
    if (m_environment == environment)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_environment = environment;
    if (environment)
        followEnvironment(*environment);
    Q_EMIT environmentChanged();
}
