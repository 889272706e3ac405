import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The editor panel's header: the tile in the chosen colour, title and subtitle, and the close
// button (Escape).
Rectangle {
    id: root

    required property string icon
    required property string colorHex
    required property string title
    required property string subtitle
    required property string closeTooltip
    signal closeClicked()

    readonly property color tint: HexColor.fromHex(colorHex)

    color: Theme.window
    implicitHeight: row.implicitHeight + 40
    Layout.fillWidth: true

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Rectangle {
            objectName: "headerTile"
            implicitWidth: 40
            implicitHeight: 40
            radius: Theme.cardRadius
            color: Qt.alpha(root.tint, 0.16)
            VeltoPhIcon {
                anchors.centerIn: parent
                icon: root.icon
                weight: VeltoIconWeight.Regular
                size: 20
                foreground: root.tint
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            PlainText {
                text: root.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.titleSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
            PlainText {
                text: root.subtitle
                textFormat: Text.PlainText
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        AbstractButton {
            objectName: "closeButton"
            implicitWidth: 24
            implicitHeight: 24
            Layout.leftMargin: 12
            focusPolicy: Qt.TabFocus
            Accessible.name: root.closeTooltip
            ToolTip.visible: hovered
            ToolTip.text: root.closeTooltip
            contentItem: VeltoPhIcon {
                icon: "x"
                weight: VeltoIconWeight.Regular
                size: 14
                foreground: Theme.secondary
            }
            onClicked: root.closeClicked()
        }
    }
}
