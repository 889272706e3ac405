import QtQuick
import QtQuick.Controls
import Velto.Controls

// A row of buttons to the screens an answer mentions.
Row {
    id: root

    required property var destinations
    signal open(string raw)

    spacing: 6

    Repeater {
        model: root.destinations
        delegate: AbstractButton {
            id: chip
            required property var modelData
            objectName: "chip_" + modelData.raw
            focusPolicy: Qt.StrongFocus
            hoverEnabled: true
            Accessible.name: qsTr("Open %1").arg(modelData.title)
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Open %1").arg(modelData.title)
            ToolTip.delay: 600
            onClicked: root.open(modelData.raw)
            background: Rectangle {
                radius: height / 2
                color: Qt.alpha(Theme.accent, chip.hovered ? 0.16 : 0.1)
                border.width: 1
                border.color: Qt.alpha(Theme.accent, 0.18)
                FocusRing { visible: chip.visualFocus; controlRadius: parent.height / 2 }
            }
            contentItem: Row {
                spacing: 5
                leftPadding: 9
                rightPadding: 9
                topPadding: 5
                bottomPadding: 5
                VeltoPhIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    icon: chip.modelData.icon
                    weight: VeltoIconWeight.Duotone
                    size: 12
                    foreground: Theme.accent
                }
                PlainText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Open %1").arg(chip.modelData.title)
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                }
            }
        }
    }
}
