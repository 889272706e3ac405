import QtQuick
import Velto.Controls

// The product mark drawn as a template in one colour: the stopwatch of the logo.
Item {
    id: root

    property color color: Theme.primary

    implicitWidth: 18
    implicitHeight: 18

    Rectangle {
        x: root.width * 0.44
        y: root.height * 0.02
        width: root.width * 0.14
        height: root.height * 0.1
        radius: width * 0.2
        color: root.color
    }
    Rectangle {
        x: root.width * 0.13
        y: root.height * 0.19
        width: root.width * 0.74
        height: width
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1.5, root.width * 0.1)
        border.color: root.color

        Rectangle {
            x: parent.width / 2 - width / 2
            y: parent.height * 0.2
            width: Math.max(1.5, root.width * 0.1)
            height: parent.height * 0.32
            radius: width / 2
            color: root.color
        }
    }
}
