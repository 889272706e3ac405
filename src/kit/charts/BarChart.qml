import QtQuick
import Velto.Charts
import QtQuick.Controls
import Velto.Controls

// Columns over a value axis: one rounded, gradient-filled bar per row of the model, axis marks
// with grid lines on the leading side, and the rows' axis labels (with their grid lines) below.
// A bar's tooltip is its row's toolTip.
//     BarChart { model: viewModel.hoursChart; barColor: "#34C759"; implicitHeight: 140 }
Item {
    id: chart

    required property BarChartModel model
    property color barColor: Theme.blue
    /// A bar's share of its slot.
    property real barShare: 0.7
    property real barRadius: Theme.tinyRadius
    property real axisWidth: 30
    property real labelHeight: 16

    implicitHeight: 140

    readonly property real plotX: axisWidth
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)
    readonly property real slotWidth: model.count > 0 ? plotWidth / model.count : 0

    // Value marks: a grid line across the plot and the number at the leading side.
    Repeater {
        model: chart.model.marks
        delegate: Item {
            required property var modelData
            x: 0
            y: chart.plotHeight * (1 - modelData.fraction)
            width: chart.width
            height: 1

            Rectangle {
                x: chart.plotX
                width: chart.plotWidth
                height: Theme.hairlineWidth
                color: ChartStyle.separator(0.25)
            }
            PlainText {
                objectName: "chartMark"
                anchors.verticalCenter: parent.top
                x: 0
                width: chart.axisWidth - 5
                horizontalAlignment: Text.AlignRight
                text: modelData.text
                font.pixelSize: Theme.miniSize
                color: Theme.secondary
            }
        }
    }

    Repeater {
        model: chart.model
        delegate: Item {
            id: slot
            required property int index
            required property double fraction
            required property string colorHex
            required property string axisLabel
            required property string toolTip

            readonly property color fill: colorHex.length > 0 ? colorHex : chart.barColor
            x: chart.plotX + index * chart.slotWidth
            width: chart.slotWidth
            height: chart.height

            // An axis label brings its own grid line.
            Rectangle {
                visible: slot.axisLabel.length > 0
                x: slot.width / 2
                width: Theme.hairlineWidth
                height: chart.plotHeight
                color: ChartStyle.separator(0.3)
            }
            PlainText {
                visible: slot.axisLabel.length > 0
                objectName: "chartAxisLabel"
                x: slot.width / 2 - width / 2
                y: chart.plotHeight + 3
                text: slot.axisLabel
                font.pixelSize: Theme.miniSize
                color: Theme.secondary
            }
            Rectangle {
                objectName: "chartBar"
                visible: height > 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: chart.plotHeight - height
                width: Math.max(1, slot.width * chart.barShare)
                height: slot.fraction * chart.plotHeight
                radius: Math.min(chart.barRadius, width / 2)
                gradient: Gradient {
                    GradientStop { position: 0; color: ChartStyle.gradientTop(slot.fill) }
                    GradientStop { position: 1; color: slot.fill }
                }
            }
            HoverHandler {
                id: hover
            }
            ToolTip.visible: hover.hovered && slot.toolTip.length > 0
            ToolTip.delay: 300
            ToolTip.text: slot.toolTip
        }
    }
}
