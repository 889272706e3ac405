import QtQuick
import QtQuick.Controls
import Velto.Controls

// The 44-point round play or pause button of the task cards.
AbstractButton {
    id: root

    required property string glyphName
    required property color fill
    required property color glyph
    property real glyphOffset: 0
    property string toolTipText

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    Accessible.name: toolTipText
    ToolTip.visible: hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
    ToolTip.delay: 600

    background: Rectangle {
        radius: width / 2
        color: root.fill
    }
    contentItem: Item {
        VeltoPhIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: root.glyphOffset
            icon: root.glyphName
            weight: VeltoIconWeight.Fill
            size: 16
            foreground: root.glyph
        }
    }
}
