import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// A configured hook: its state, title, events, badge; a click opens its details.
AbstractButton {
    id: row

    required property var modelData

    objectName: "webhookRow-" + modelData.title
    implicitHeight: layout.implicitHeight + 16
    activeFocusOnTab: true
    Accessible.name: modelData.title

    background: Rectangle {
        radius: Theme.rowRadius
        color: row.hovered ? Theme.softFill : Theme.window
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }
    contentItem: RowLayout {
        id: layout
        spacing: 10
        VeltoPhIcon {
            Layout.leftMargin: 8
            icon: row.modelData.isActive ? "check-circle" : "pause-circle"
            weight: VeltoIconWeight.Fill
            size: 14
            foreground: row.modelData.isActive ? Theme.greenLabel : Theme.secondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainText {
                Layout.fillWidth: true
                text: row.modelData.title
                elide: Text.ElideRight
                font.pixelSize: Theme.calloutSize
                font.weight: Font.Medium
            }
            PlainText {
                Layout.fillWidth: true
                text: row.modelData.summary
                elide: Text.ElideRight
                color: Theme.secondary
                font.pixelSize: Theme.captionSize
            }
        }
        Rectangle {
            readonly property color tone: row.modelData.isActive ? Theme.greenLabel : Theme.secondary
            implicitWidth: stateText.implicitWidth + 14
            implicitHeight: stateText.implicitHeight + 6
            radius: height / 2
            color: Qt.alpha(tone, 0.1)
            PlainText {
                id: stateText
                anchors.centerIn: parent
                text: row.modelData.isActive ? "Active" : "Paused"
                color: parent.tone
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.DemiBold
            }
        }
        VeltoPhIcon {
            Layout.rightMargin: 8
            icon: "caret-right"
            weight: VeltoIconWeight.Bold
            size: 10
            foreground: Theme.tertiary
        }
    }
}
