import QtQuick
import Velto.Controls

// Three dots that pulse one after the other while an answer has not started; at most 30
// redraws a second.
Row {
    id: root

    property real t: 0

    spacing: 4
    height: 12

    Timer {
        interval: 33
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.t = (Date.now() - Date.UTC(2001, 0, 1)) / 1000
    }

    Repeater {
        model: 3
        delegate: Rectangle {
            required property int index
            readonly property real k: 0.5 * Math.sin(1.6 * root.t + 0.32 * index) + 0.5
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 5
            radius: width / 2
            color: Theme.secondary
            scale: 0.7 + 0.45 * k
            opacity: 0.4 + 0.55 * k
        }
    }
}
