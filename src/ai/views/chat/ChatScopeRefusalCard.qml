import QtQuick
import QtQuick.Layouts
import Velto.Controls

// In place of an answer the backend refused as outside Velto.
RowLayout {
    id: root

    required property string content
    required property color orange

    spacing: 8

    Rectangle {
        Layout.alignment: Qt.AlignTop
        implicitWidth: 22
        implicitHeight: 22
        radius: width / 2
        color: Qt.alpha(root.orange, 0.18)
        VeltoPhIcon {
            anchors.centerIn: parent
            icon: "seal-question"
            weight: VeltoIconWeight.Fill
            size: 11
            foreground: root.orange
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: refusalColumn.implicitHeight + 20
        radius: Theme.sheetRadius
        color: Qt.alpha(root.orange, 0.06)
        border.width: Theme.hairlineWidth
        border.color: Qt.alpha(root.orange, 0.22)
        ColumnLayout {
            id: refusalColumn
            x: 12
            y: 10
            width: parent.width - 24
            spacing: 4
            PlainText {
                text: qsTr("Out of scope")
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: root.orange
            }
            TextEdit {
                Layout.fillWidth: true
                text: root.content
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                color: Theme.primary
                selectionColor: Theme.selection
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
            }
        }
    }
}
