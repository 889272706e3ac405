import QtQuick
import Velto.Controls

// The signed-in user's round avatar, or their initial on a faint circle while there is none,
// while it loads and when it cannot be loaded.
Item {
    id: avatar

    required property url source
    required property string initial
    required property real size

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        visible: image.status !== Image.Ready
        radius: width / 2
        color: Qt.alpha(avatar.palette.windowText, 0.08)

        PlainText {
            objectName: "avatarInitial"
            anchors.centerIn: parent
            text: avatar.initial
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            font.bold: true
            color: avatar.palette.windowText
        }
    }

    RoundedImage {
        id: image
        anchors.fill: parent
        source: avatar.source
        radius: width / 2
    }

    Rectangle {
        anchors.fill: parent
        visible: image.status === Image.Ready
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: Qt.alpha(avatar.palette.windowText, 0.12)
    }
}
