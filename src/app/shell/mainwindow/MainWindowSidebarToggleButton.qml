import QtQuick
import Velto.MainWindow
import QtQuick.Controls
import Velto.Controls

// Shows or hides the sidebar column.
AbstractButton {
    id: root

    required property MainWindowModel model

    objectName: "sidebarToggleButton"
    implicitWidth: 26
    implicitHeight: 26
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Show or hide the sidebar")
    onClicked: root.model.leadingSidebarVisible = !root.model.leadingSidebarVisible

    contentItem: VeltoPhIcon {
        icon: "sidebar-simple"
        weight: VeltoIconWeight.Regular
        size: 22
        foreground: Theme.secondary
    }
    background: Rectangle {
        radius: Theme.radius
        color: root.hovered ? Qt.alpha(Theme.primary, 0.06)
                            : "transparent"
    }
}
