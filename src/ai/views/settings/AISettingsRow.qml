import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A row of the AI tab: the title over its description at the left, the control at the right.
RowLayout {
    id: row

    required property string title
    property string description: ""
    default property alias control: trailing.data

    Layout.fillWidth: true
    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        PlainText {
            // A column grows only as far as a child lets it: the title fills, so the control sits right.
            Layout.fillWidth: true
            text: row.title
        }
        PlainText {
            Layout.fillWidth: true
            visible: row.description.length > 0
            text: row.description
            elide: Text.ElideRight
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }
    RowLayout {
        id: trailing
        Layout.alignment: Qt.AlignVCenter
    }
}
