import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls

// The chat service's last error, as it said it, with a way to put it away.
Rectangle {
    id: root

    required property string error
    required property color orange
    signal dismiss()

    implicitHeight: row.implicitHeight + 16
    color: Qt.alpha(orange, 0.08)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 8
        VeltoPhIcon {
            icon: "warning"
            weight: VeltoIconWeight.Fill
            size: 11
            foreground: root.orange
        }
        PlainText {
            objectName: "errorText"
            Layout.fillWidth: true
            text: root.error
            font.pixelSize: Theme.captionSize
            color: Theme.secondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        AbstractButton {
            id: dismissButton
            objectName: "dismissError"
            focusPolicy: Qt.StrongFocus
            Accessible.name: qsTr("Dismiss")
            onClicked: root.dismiss()
            background: FocusRing { visible: dismissButton.visualFocus; controlRadius: Theme.smallRadius; anchors.margins: -2 }
            contentItem: PlainText {
                text: qsTr("Dismiss")
                font.pixelSize: Theme.footnoteSize
                color: Theme.secondary
            }
        }
    }
}
