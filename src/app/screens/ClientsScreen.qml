import QtQuick
import Velto.App
import Velto.Clients

ClientsView {
    id: screen

    required property VeltoApp app

    environment: screen.app.clientsEnvironment
}
