import QtQuick
import Velto.AIReport
import Velto.Controls

// Hours by client or task: one rounded bar per row in the row's colour, its hours after it, the
// names beside the bars and hour marks on 1-2-5 steps along the bottom.
Item {
    id: root

    required property var chart
    readonly property var rows: chart.rows
    readonly property var marks: chart.marks
    readonly property int count: rows.length
    readonly property real markHeight: 16
    readonly property real labelWidth: Math.min(width * 0.34, 150)
    readonly property real valueWidth: 40
    readonly property real plotX: labelWidth + 8
    readonly property real plotWidth: Math.max(0, width - plotX - valueWidth)
    readonly property real rowHeight: count > 0 ? (height - markHeight) / count : 0

    objectName: "horizontalBreakdownChart"
    implicitHeight: chart.height !== undefined ? chart.height : 80
    Accessible.role: Accessible.Graphic
    Accessible.name: "Horizontal breakdown chart"

    Repeater {
        model: root.marks
        delegate: Item {
            required property var modelData
            x: root.plotX + root.plotWidth * modelData.fraction
            height: root.height
            Rectangle {
                width: Theme.hairlineWidth
                height: root.height - root.markHeight
                color: Theme.hairline(0.35)
            }
            PlainText {
                objectName: "breakdownMark"
                anchors.horizontalCenter: parent.left
                y: root.height - root.markHeight + 2
                text: modelData.text
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
            }
        }
    }
    Repeater {
        model: root.rows
        delegate: Item {
            required property var modelData
            required property int index
            objectName: "breakdownRow"
            y: index * root.rowHeight
            width: root.width
            height: root.rowHeight

            PlainText {
                width: root.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                text: modelData.label
                font.pixelSize: Theme.captionSize
            }
            Rectangle {
                id: bar
                objectName: "breakdownBar"
                x: root.plotX
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(modelData.fraction > 0 ? 2 : 0, root.plotWidth * modelData.fraction)
                height: Math.min(20, root.rowHeight * 0.62)
                radius: Theme.smallRadius
                color: HexColor.fromHex(modelData.colorHex)
            }
            PlainText {
                objectName: "breakdownValue"
                x: bar.x + bar.width + 5
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.valueText
                color: Theme.secondary
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.Medium
                font.family: "monospace"
            }
        }
    }
}
