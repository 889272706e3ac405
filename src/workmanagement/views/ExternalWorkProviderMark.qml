import QtQuick
import Velto.Controls

// The provider's mark of our own: its initial in its colour on a light rounded tile.
Rectangle {
    id: mark

    required property bool linear
    property real markSize: 22
    property real padding: 8

    implicitWidth: markSize + 2 * padding
    implicitHeight: markSize + 2 * padding
    radius: Theme.cardRadius
    color: Qt.alpha(Theme.textOnColour, 0.92)
    border.width: 1
    border.color: Qt.alpha(Theme.shadow, 0.08)

    PlainText {
        anchors.centerIn: parent
        text: mark.linear ? "L" : "A"
        font.pixelSize: Math.round(mark.markSize * 0.77)
        font.bold: true
        color: mark.linear ? Theme.linearBrand : Theme.asanaBrand
    }
}
