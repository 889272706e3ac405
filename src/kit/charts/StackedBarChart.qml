import QtQuick
import QtQuick.Controls
import Velto.Charts
import Velto.Controls

// Stacked columns over a value axis: per row of the model one column of rounded segments, the
// first segment at the base, and under it the column's label: its total in bold over a small
// first line (upper case) and an optional lighter second line. Marks with grid lines on the
// leading side; a mark without text draws its line only. Where the columns are too narrow for
// every label, every n-th one is shown, and a second line only where it leaves a gap. Segments take their colour from the model, or from
// `seriesColors` by position when it is set; a column with a tool tip shows it on hover.
//     StackedBarChart { model: viewModel.chart; implicitHeight: 260 }
Item {
    id: chart

    required property StackedBarChartModel model
    property real segmentRadius: Theme.smallRadius
    /// A column's share of its slot.
    property real barShare: 0.62
    /// A fixed column width in place of the share (0: use the share).
    property real barWidth: 0
    /// Colours by segment position, overriding the model's (empty: the model's).
    property var seriesColors: []
    property real axisWidth: 30
    property real labelHeight: 38
    /// The width a label needs before its neighbour may show.
    property real labelWidth: 46
    /// Height changes animate (0.2 s, ease in and out) while true.
    property bool animated: false

    implicitHeight: 260

    readonly property real plotX: axisWidth
    readonly property real plotWidth: Math.max(0, width - axisWidth)
    readonly property real plotHeight: Math.max(0, height - labelHeight)
    readonly property real slotWidth: model.count > 0 ? plotWidth / model.count : 0
    readonly property int labelStride: slotWidth > 0 ? Math.max(1, Math.ceil(labelWidth / slotWidth)) : 1
    // Second lines show on every column or on none, and only where the widest label leaves a gap
    // to its neighbour.
    readonly property real widestLabel: {
        let widest = 0;
        for (let i = 0; i < columns.count; ++i) {
            const column = columns.itemAt(i);
            if (column)
                widest = Math.max(widest, column.labelWidthNeeded);
        }
        return widest;
    }
    readonly property bool secondLinesFit: widestLabel <= labelStride * slotWidth - 8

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
                height: Theme.hairlineWidth
                color: ChartStyle.separator(0.3)
            }
            PlainText {
                objectName: "stackedChartMark"
                visible: text.length > 0
                anchors.verticalCenter: parent.top
                width: chart.axisWidth - 6
                horizontalAlignment: Text.AlignRight
                text: modelData.text
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Theme.secondary
            }
        }
    }

    Repeater {
        id: columns
        model: chart.model
        delegate: Item {
            id: slot
            required property int index
            required property var segments
            required property double total
            required property string totalText
            required property string primaryLabel
            required property string secondaryLabel
            required property string toolTip

            readonly property real columnWidth: chart.barWidth > 0
                ? Math.min(chart.barWidth, Math.max(1, slot.width - 1))
                : Math.max(2, slot.width * chart.barShare)
            readonly property bool labelShown: index % chart.labelStride === 0
            readonly property real labelWidthNeeded: firstLabel.implicitWidth
                + (secondLabel.text.length > 0 ? 3 + secondLabel.implicitWidth : 0)

            objectName: "stackedColumn"
            x: chart.plotX + index * chart.slotWidth
            width: chart.slotWidth
            height: chart.height

            Rectangle {
                x: slot.width / 2
                width: Theme.hairlineWidth
                height: chart.plotHeight
                color: ChartStyle.separator(0.3)
            }

            Repeater {
                model: slot.segments
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "stackedSegment"
                    visible: height > 0.5
                    x: (slot.width - slot.columnWidth) / 2
                    width: slot.columnWidth
                    height: modelData.fraction * chart.plotHeight
                    y: chart.plotHeight - (modelData.base + modelData.fraction) * chart.plotHeight
                    radius: Math.min(chart.segmentRadius, width / 2, height / 2)
                    color: chart.seriesColors.length > index ? chart.seriesColors[index]
                                                             : HexColor.fromHex(modelData.colorHex)
                    Behavior on height {
                        enabled: chart.animated
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                    Behavior on y {
                        enabled: chart.animated
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                }
            }

            Column {
                visible: slot.labelShown
                anchors.horizontalCenter: parent.horizontalCenter
                y: chart.plotHeight + 4
                spacing: 2

                PlainText {
                    objectName: "stackedColumnTotal"
                    visible: text.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: slot.totalText
                    font.pixelSize: 13
                    font.bold: true
                    color: slot.total > 0 ? Theme.primary : Theme.tertiary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 3
                    PlainText {
                        id: firstLabel
                        objectName: "stackedColumnLabel"
                        text: slot.primaryLabel.toUpperCase()
                        font.pixelSize: 9
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                    PlainText {
                        id: secondLabel
                        objectName: "stackedColumnSecondLabel"
                        visible: text.length > 0 && chart.secondLinesFit
                        text: slot.secondaryLabel
                        font.pixelSize: 9
                        color: Theme.tertiary
                    }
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
