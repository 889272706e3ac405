import QtQuick
import Velto.Charts
import QtQuick.Controls
import Velto.Controls

// Stacked columns over a value axis: per column one rounded bar per series (radius 2) stacked from
// the base line in series order, in `seriesColors`; fixed `barWidth`; value marks with grid lines
// on the leading side and the columns' marks (with grid lines) below.
//     StackedBarChart { model: vm.pipeline; seriesColors: [a, b, c, d]; barWidth: 10; height: 220 }
Item {
    id: chart

    required property StackedBarChartModel model
    property var seriesColors: [ChartStyle.purple, ChartStyle.blue, ChartStyle.orange, ChartStyle.green]
    property real barWidth: 10
    property real barRadius: 2
    property real axisWidth: 44
    property real labelHeight: 18
    property int labelSize: 10

    implicitHeight: 220

    readonly property real plotX: axisWidth
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)
    readonly property real slotWidth: model.count > 0 ? plotWidth / model.count : 0

    Repeater {
        model: chart.model.marks
        delegate: Item {
            required property var modelData
            y: chart.plotHeight * (1 - modelData.fraction)
            width: chart.width
            height: 1

            Rectangle {
                x: chart.plotX
                width: chart.plotWidth
                height: 0.5
                color: ChartStyle.separator(0.25)
            }
            PlainText {
                objectName: "chartMark"
                anchors.verticalCenter: parent.top
                width: chart.axisWidth - 6
                horizontalAlignment: Text.AlignRight
                text: modelData.text
                font.pixelSize: chart.labelSize
                color: ChartStyle.labelColor
            }
        }
    }

    Repeater {
        model: chart.model.columns
        delegate: Item {
            id: slot
            required property int index
            required property var modelData

            x: chart.plotX + index * chart.slotWidth
            width: chart.slotWidth
            height: chart.height

            Rectangle {
                visible: slot.modelData.axisLabel.length > 0
                x: slot.width / 2
                width: 0.5
                height: chart.plotHeight
                color: ChartStyle.separator(0.25)
            }
            Rectangle {
                visible: slot.modelData.axisLabel.length > 0
                x: slot.width / 2
                y: chart.plotHeight
                width: 0.5
                height: 3
                color: ChartStyle.separator(0.6)
            }
            PlainText {
                visible: slot.modelData.axisLabel.length > 0
                objectName: "chartAxisLabel"
                x: slot.width / 2 - width / 2
                y: chart.plotHeight + 4
                text: slot.modelData.axisLabel
                font.pixelSize: chart.labelSize
                color: ChartStyle.labelColor
            }
            Repeater {
                model: slot.modelData.segments
                delegate: Rectangle {
                    required property var modelData
                    objectName: "chartSegment"
                    visible: height > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: chart.plotHeight * (1 - modelData.start - modelData.fraction)
                    width: Math.min(chart.barWidth, Math.max(1, slot.width - 1))
                    height: chart.plotHeight * modelData.fraction
                    radius: Math.min(chart.barRadius, width / 2, height / 2)
                    color: chart.seriesColors[modelData.series] ?? ChartStyle.blue
                }
            }
            HoverHandler {
                id: hover
            }
            ToolTip.visible: hover.hovered && slot.modelData.toolTip.length > 0
            ToolTip.delay: 300
            ToolTip.text: slot.modelData.toolTip
        }
    }
}
