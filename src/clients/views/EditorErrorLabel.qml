import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The orange message of a failed save, with the warning icon.
RowLayout {
    id: root

    required property string message

    visible: message.length > 0
    spacing: 6
    Layout.fillWidth: true

    VeltoPhIcon {
        icon: "warning"
        weight: VeltoIconWeight.Fill
        size: 16
        foreground: Theme.orange
        Layout.alignment: Qt.AlignTop
    }
    PlainText {
        objectName: "syncErrorText"
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.footnoteSize
        color: Theme.orange
        Layout.fillWidth: true
    }
}
