import QtQuick
import QtQuick.Layouts
import Velto.Controls

// A project page section with nothing to show: its message on a soft card.
Rectangle {
    id: root

    required property string message

    Layout.fillWidth: true
    implicitHeight: label.implicitHeight + 20
    radius: Theme.rowRadius
    color: Theme.cardBackground

    PlainText {
        id: label
        x: 10
        y: 10
        width: root.width - 20
        text: root.message
        wrapMode: Text.Wrap
        font.pixelSize: Theme.captionSize
        color: Theme.tertiary
    }
}
