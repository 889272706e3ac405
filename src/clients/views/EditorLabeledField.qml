import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A caption over the control placed inside it.
ColumnLayout {
    id: root

    required property string label
    default property alias control: holder.data
    property real gap: 5

    spacing: gap
    Layout.fillWidth: true

    PlainText {
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondary
    }
    ColumnLayout {
        id: holder
        spacing: 4
        Layout.fillWidth: true
    }
}
