import QtQuick
import Velto.Controls

// The chart's stand-in until the period first loads: seven rounded bars pulsing together every
// 2.2 s, redrawn at most every 0.05 s and only while shown. Reads "Loading chart".
Item {
    id: root

    readonly property var fractions: [0.55, 0.82, 0.40, 0.68, 0.90, 0.50, 0.72]
    // Seconds from 2001-01-01 UTC, so every placeholder of the program pulses in step.
    readonly property real referenceEpochSeconds: 978307200
    property real pulse: 0

    objectName: "chartPlaceholder"
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Loading chart")

    Timer {
        interval: 50
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: {
            const t = Date.now() / 1000 - root.referenceEpochSeconds;
            root.pulse = (Math.sin(t * Math.PI / 1.1) + 1) * 0.5;
        }
    }

    Row {
        id: bars
        width: parent.width
        height: parent.height
        spacing: 16
        readonly property real barWidth: (width - spacing * 6) / 7

        Repeater {
            model: root.fractions
            delegate: Rectangle {
                required property real modelData
                anchors.bottom: parent.bottom
                width: bars.barWidth
                height: modelData * 220
                radius: Theme.smallRadius
                color: Qt.alpha(Theme.primary, root.pulse * 0.1 + 0.06)
            }
        }
    }
}
