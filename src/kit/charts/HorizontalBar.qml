import QtQuick
import Velto.Controls
import Velto.Charts

// One bar along a track: the track across the full width and the value bar from the leading edge
// over `fraction` of it (0…1; BarChartModel gives a negative value 0, so it has no width).
//     HorizontalBar { Layout.fillWidth: true; fraction: model.fraction; color: "#34C759" }
Item {
    id: bar

    property real fraction: 0
    property color color: Theme.blue
    property real barHeight: 10
    property real barOpacity: 0.85

    implicitHeight: 14

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: bar.barHeight
        radius: Theme.smallRadius
        color: ChartStyle.separator(0.18)
    }
    Rectangle {
        objectName: "horizontalBarValue"
        visible: width > 0
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width * Math.max(0, Math.min(1, bar.fraction))
        height: bar.barHeight
        radius: Theme.smallRadius
        color: Qt.alpha(bar.color, bar.barOpacity)
    }
}
