import QtQuick
import Velto.Controls

// Nelo: a soft rounded face in the accent colour with a spark above it, drawn here so it
// follows the accent and the appearance.
Item {
    id: root

    implicitWidth: 92
    implicitHeight: 92

    Rectangle {
        id: shadow
        x: face.x
        y: face.y + 4
        width: face.width
        height: face.height
        radius: face.radius
        color: Qt.alpha(Theme.shadow, 0.1)
    }
    Rectangle {
        id: face
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        width: root.width * 0.78
        height: root.height * 0.68
        radius: width * 0.36
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(Theme.accent, 1.35) }
            GradientStop { position: 1; color: Theme.accent }
        }

        Repeater {
            model: 2
            delegate: Rectangle {
                required property int index
                x: face.width * (index === 0 ? 0.28 : 0.58)
                y: face.height * 0.34
                width: face.width * 0.14
                height: face.height * 0.24
                radius: width / 2
                color: Theme.textOnColour
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: parent.height * 0.12
                    width: parent.width * 0.6
                    height: width
                    radius: width / 2
                    color: Theme.characterInk
                }
            }
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            y: face.height * 0.68
            width: face.width * 0.2
            height: face.height * 0.07
            radius: height / 2
            color: Qt.alpha(Theme.textOnColour, 0.85)
        }
    }
    VeltoPhIcon {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: root.width * 0.22
        y: 0
        icon: "sparkle"
        weight: VeltoIconWeight.Fill
        size: root.width * 0.24
        foreground: Theme.accent
    }
}
