import QtQuick
import Velto.Controls

// A capsule of outside text in a tone: the text in the colour, on the colour at 0.1.
Rectangle {
    id: badge

    required property string text
    required property color tone

    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Qt.alpha(badge.tone, 0.1)

    PlainText {
        id: label
        anchors.centerIn: parent
        text: badge.text
        color: badge.tone
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
    }
}
