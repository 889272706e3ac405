import QtQuick
import QtQuick.Controls
import Velto.Controls

// A borderless header button: one bold icon in the secondary colour, with a tooltip.
AbstractButton {
    id: button

    required property string iconName
    property real iconSize: 12
    property string toolTip: ""

    implicitWidth: 22
    implicitHeight: 22
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: toolTip
    ToolTip.visible: hovered && toolTip.length > 0
    ToolTip.text: toolTip
    ToolTip.delay: 600

    background: Rectangle {
        radius: Theme.radius
        color: button.hovered || button.visualFocus ? Theme.softFill : "transparent"
        FocusRing { visible: button.visualFocus; controlRadius: Theme.radius }
    }
    contentItem: Item {
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: button.iconName
            weight: VeltoIconWeight.Bold
            size: button.iconSize
            foreground: Theme.secondary
        }
    }
}
