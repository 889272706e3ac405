import QtQuick
import QtQuick.Controls
import Velto.AIReport
import Velto.Controls

// Hours per day: a rounded bar for each day with time, a mark for every day of the plotted range
// and hour marks on 1-2-5 steps without a label at 0. Days too narrow for their label show
// every second (or n-th) one.
Item {
    id: root

    required property var chart
    // Read once: each read of `chart` makes its lists anew.
    readonly property var bars: chart.bars
    readonly property var days: chart.days
    readonly property var marks: chart.marks
    readonly property bool hasData: bars.length > 0
    readonly property int dayCount: days.length
    readonly property real axisWidth: 30
    readonly property real labelHeight: 18
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)
    readonly property real slotWidth: dayCount > 0 ? plotWidth / dayCount : 0
    readonly property int labelStride: Math.max(1, Math.ceil(38 / Math.max(1, slotWidth)))

    objectName: "dailyTrendChart"
    implicitHeight: hasData ? 180 : Math.max(80, empty.implicitHeight)
    Accessible.role: Accessible.Graphic
    Accessible.name: "Daily time trend chart"

    PlainText {
        id: empty
        objectName: "chartEmptyState"
        visible: !root.hasData
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: "No tracked time in this date range"
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
    }

    Repeater {
        model: root.hasData ? root.marks : []
        delegate: Item {
            required property var modelData
            y: root.plotHeight * (1 - modelData.fraction)
            width: root.width
            Rectangle {
                width: root.plotWidth
                height: Theme.hairlineWidth
                color: Theme.hairline(0.35)
            }
            PlainText {
                objectName: "trendMark"
                x: root.plotWidth + 4
                anchors.verticalCenter: parent.top
                text: modelData.text
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.Medium
            }
        }
    }
    // A grid line for every day; labels only as many as fit.
    Repeater {
        model: root.hasData ? root.dayCount : 0
        delegate: Rectangle {
            required property int index
            x: (index + 0.5) * root.slotWidth
            width: Theme.hairlineWidth
            height: root.plotHeight + 3
            color: Theme.hairline(0.35)
        }
    }
    Repeater {
        model: root.hasData ? Math.ceil(root.dayCount / root.labelStride) : 0
        delegate: PlainText {
            required property int index
            readonly property int day: index * root.labelStride
            objectName: "trendDay"
            x: (day + 0.5) * root.slotWidth - width / 2
            y: root.plotHeight + 4
            text: root.days[day]
            color: Theme.secondary
            font.pixelSize: Theme.footnoteSize
            font.weight: Font.Medium
        }
    }
    Repeater {
        model: root.hasData ? root.bars : []
        delegate: Rectangle {
            required property var modelData
            objectName: "trendBar"
            width: Math.min(40, Math.max(2, root.slotWidth * 0.6))
            x: modelData.slot * root.slotWidth + (root.slotWidth - width) / 2
            height: modelData.fraction * root.plotHeight
            y: root.plotHeight - height
            radius: Math.min(Theme.smallRadius, width / 2)
            color: HexColor.fromHex(modelData.colorHex)
            HoverHandler { id: barHover }
            ToolTip.visible: barHover.hovered
            ToolTip.text: modelData.toolTip
        }
    }
}
