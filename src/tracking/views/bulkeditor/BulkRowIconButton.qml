import QtQuick
import Velto.BulkEditor
import QtQuick.Controls
import Velto.Controls

// A borderless 16-point icon button of a row's action column, 36 points wide.
AbstractButton {
    id: control

    property string toolTipText
    property int iconSize: 16
    property color iconColor: Theme.primary

    width: 36
    height: 28
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    ToolTip.text: toolTipText
    ToolTip.visible: hovered
    ToolTip.delay: 600
    Accessible.name: toolTipText
    Keys.onReturnPressed: clicked()

    background: Rectangle {
        radius: Theme.radius
        color: control.down ? Qt.alpha(Theme.primary, 0.1) : "transparent"
        border.width: control.activeFocus ? 1 : 0
        border.color: Qt.alpha(Theme.primary, 0.25)
    }
    contentItem: Item {
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: control.icon.name
            weight: VeltoIconWeight.Regular
            size: control.iconSize
            foreground: control.iconColor
        }
    }
}
