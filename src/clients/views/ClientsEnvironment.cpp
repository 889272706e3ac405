#include "clients/views/ClientsEnvironment.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// The screen's views draw with the chart kit: whatever links the clients module has it too.
Q_IMPORT_QML_PLUGIN(Velto_ChartsPlugin)
// The client detail's invoice activity shows each invoice's customer notifications.
Q_IMPORT_QML_PLUGIN(Velto_InvoiceRowsPlugin)

ClientsEnvironment::ClientsEnvironment(ClientsViewModel::Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

ClientsViewModel *ClientsEnvironment::makeScreen(QObject *owner)
{
    auto *screen = new ClientsViewModel(m_services, owner);
    QQmlEngine::setObjectOwnership(screen, QQmlEngine::CppOwnership);
    return screen;
}
