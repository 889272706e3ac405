import QtQuick
import QtQuick.Layouts
import Velto.Controls

// The placeholder of a list whose data is still arriving: grey row-shaped bars pulsing together
// once every 2.2 s. Takes no clicks, and reads as one "Loading" element.
Item {
    id: root

    property int rowCount: 8
    property bool showsLeadingCircle: true

    readonly property var barWidths: [150, 190, 120, 168, 134, 176]
    // Seconds from 2001-01-01 UTC, so every skeleton of the program pulses in step.
    readonly property real referenceEpochSeconds: 978307200
    property real pulse: 0
    readonly property color fill: Qt.alpha(Theme.primary, 0.06 + 0.1 * pulse)

    function updatePulse() {
        const t = Date.now() / 1000 - referenceEpochSeconds;
        pulse = (Math.sin(t * Math.PI / 1.1) + 1) * 0.5;
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Loading")

    Timer {
        interval: 50
        repeat: true
        running: root.visible
        triggeredOnStart: true
        onTriggered: root.updatePulse()
    }

    Column {
        x: 8
        y: 8
        width: root.width - 16
        spacing: 4

        Repeater {
            model: Math.max(0, root.rowCount)
            delegate: Item {
                id: skeletonRow
                required property int index
                readonly property real barWidth: root.barWidths[index % 6]
                objectName: "skeletonRow"
                width: parent.width
                height: 44

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    spacing: 10

                    Rectangle {
                        objectName: "skeletonCircle"
                        visible: root.showsLeadingCircle
                        implicitWidth: 22
                        implicitHeight: 22
                        radius: width / 2
                        color: root.fill
                    }
                    ColumnLayout {
                        spacing: 6
                        Rectangle {
                            objectName: "skeletonPrimaryBar"
                            implicitWidth: skeletonRow.barWidth
                            implicitHeight: 11
                            radius: height / 2
                            color: root.fill
                        }
                        Rectangle {
                            objectName: "skeletonSecondaryBar"
                            implicitWidth: skeletonRow.barWidth * 0.55
                            implicitHeight: 9
                            radius: height / 2
                            color: root.fill
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Rectangle {
                        implicitWidth: 42
                        implicitHeight: 11
                        radius: height / 2
                        color: root.fill
                    }
                }
            }
        }
    }
}
