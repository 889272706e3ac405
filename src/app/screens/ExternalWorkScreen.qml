import QtQuick
import Velto.App
import Velto.WorkManagement

ExternalWorkPanelView {
    id: screen

    required property VeltoApp app

    environment: screen.app.externalWork
}
