import QtQuick
import Velto.Charts
import Velto.Controls

// Horizontal bars, one row per entry of `rows`, most first as given: each row's label on the
// leading side, a rounded bar over `fraction` of the plot with its annotation at the bar's end,
// and the value axis below with a grid line at each mark. Rows: {label, colorHex, fraction,
// annotation}; marks: {fraction, text}.
//     HorizontalBarChart { rows: model.projectRows; marks: model.projectMarks; height: 140 }
Item {
    id: chart

    property var rows: []
    property var marks: []
    /// The colour of a row's colour text; by default the text itself.
    property var colorOf: function (hex) { return hex }
    property real axisHeight: 16
    property real barRadius: Theme.smallRadius
    /// The widest a label column grows, as a share of the chart.
    property real maximumLabelShare: 0.4
    /// Room kept after the longest bar for its annotation.
    property real annotationRoom: 36

    readonly property real labelWidth: Math.min(width * maximumLabelShare, labelMeasure.width + 8)
    readonly property real plotX: labelWidth + 6
    readonly property real plotWidth: Math.max(0, width - plotX - annotationRoom)
    readonly property real plotHeight: Math.max(0, height - axisHeight)
    readonly property real rowHeight: rows.length > 0 ? plotHeight / rows.length : 0

    implicitHeight: 80

    // The widest label decides the label column.
    PlainText {
        id: labelMeasure
        visible: false
        text: {
            let widest = ""
            for (let i = 0; i < chart.rows.length; ++i) {
                if (chart.rows[i].label.length > widest.length)
                    widest = chart.rows[i].label
            }
            return widest
        }
        font.pixelSize: Theme.miniSize + 1
    }

    Repeater {
        model: chart.marks
        delegate: Item {
            required property var modelData
            x: chart.plotX + chart.plotWidth * modelData.fraction
            width: 1
            height: chart.height

            Rectangle {
                width: Theme.hairlineWidth
                height: chart.plotHeight
                color: ChartStyle.separator(0.25)
            }
            PlainText {
                objectName: "horizontalChartMark"
                x: -width / 2
                y: chart.plotHeight + 3
                text: modelData.text
                font.pixelSize: Theme.miniSize + 1
                color: Theme.secondary
            }
        }
    }

    Repeater {
        model: chart.rows
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            y: index * chart.rowHeight
            width: chart.width
            height: chart.rowHeight

            PlainText {
                objectName: "horizontalChartLabel"
                anchors.verticalCenter: parent.verticalCenter
                width: chart.labelWidth
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: row.modelData.label
                font.pixelSize: Theme.miniSize + 1
                color: Theme.secondary
            }
            Rectangle {
                id: bar
                objectName: "horizontalChartBar"
                anchors.verticalCenter: parent.verticalCenter
                x: chart.plotX
                width: Math.max(2, chart.plotWidth * Math.max(0, Math.min(1, row.modelData.fraction)))
                height: Math.min(24, chart.rowHeight * 0.6)
                radius: Math.min(chart.barRadius, height / 2)
                color: chart.colorOf(row.modelData.colorHex)
            }
            PlainText {
                objectName: "horizontalChartAnnotation"
                anchors.verticalCenter: parent.verticalCenter
                x: bar.x + bar.width + 4
                text: row.modelData.annotation
                font.pixelSize: 11
                font.family: "monospace"
                color: Theme.secondary
            }
        }
    }
}
