import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// Twelve months of the project's hours as a heat map: one column per week, one row per weekday,
// month and weekday labels, a tooltip per past day, the hovered day's card and the legend.
Rectangle {
    id: card

    required property ProjectDetailModel page
    readonly property color projectColor: page.header.colorHex ? page.header.colorHex : Theme.accent
    readonly property real cell: page.pulseCellSize(gridArea.width)

    function cellColor(opacity, future) {
        if (future)
            return "transparent";
        if (opacity === undefined || opacity === null)
            return ChartStyle.separator(0.22);
        return Qt.alpha(card.projectColor, opacity);
    }

    objectName: "projectPulseCard"
    implicitHeight: column.implicitHeight + 24
    radius: Theme.cardRadius
    color: Theme.cardBackground

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            PlainText { text: qsTr("Project Pulse"); font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold }
            Item { Layout.fillWidth: true }
            PlainText { text: qsTr("Last 12 months"); font.pixelSize: Theme.captionSize; color: Theme.secondary }
        }

        Item {
            id: gridArea
            objectName: "pulseGridArea"
            Layout.fillWidth: true
            // 112 fits the largest cells; smaller cells leave no empty band under the grid.
            implicitHeight: (card.cell >= 11 ? 112 : 34 + 7 * card.cell) + (weeks.scrollable ? 8 : 0)
            clip: true

            Column {
                spacing: 3
                Item { width: 28; height: 13 }
                Repeater {
                    model: card.page.weekdayLabels
                    delegate: PlainText {
                        required property string modelData
                        width: 28
                        height: card.cell
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: modelData
                        font.pixelSize: Theme.miniSize
                        font.weight: Font.Medium
                        color: Theme.tertiary
                    }
                }
            }

            // Where the year does not fit even at the smallest cells, the newest weeks stay in
            // view at the right and the older ones scroll in from the left.
            Flickable {
                id: weeks
                objectName: "pulseWeeks"
                readonly property bool scrollable: contentWidth > width + 0.5
                function showNewest() { contentX = Math.max(0, contentWidth - width); }
                x: 28 + 3
                width: parent.width - x
                height: parent.height
                contentWidth: weekRow.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: scrollable
                clip: true
                onContentWidthChanged: showNewest()
                onWidthChanged: showNewest()
                ScrollBar.horizontal: ScrollBar { policy: weeks.scrollable ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

                Row {
                    id: weekRow
                    spacing: 3
                    Repeater {
                        model: card.page.pulseColumns
                        delegate: Column {
                            required property var modelData
                            spacing: 3
                            Item {
                                width: card.cell
                                height: 13
                                PlainText {
                                    text: modelData.monthLabel
                                    font.pixelSize: Theme.miniSize
                                    font.weight: Font.Medium
                                    color: Theme.tertiary
                                }
                            }
                            Repeater {
                                model: modelData.days
                                delegate: Rectangle {
                                    id: pulseCell
                                    required property var modelData
                                    objectName: "pulseCell-" + modelData.day
                                    width: card.cell
                                    height: card.cell
                                    radius: Theme.tinyRadius
                                    color: card.cellColor(modelData.opacity, modelData.future)
                                    border.width: card.page.hoveredPulseDay === modelData.day && modelData.hours > 0 ? 1 : 0
                                    border.color: Qt.alpha(Theme.primary, 0.45)
                                    ToolTip.visible: cellHover.hovered && modelData.toolTip.length > 0
                                    ToolTip.delay: 500
                                    ToolTip.text: modelData.toolTip
                                    HoverHandler {
                                        id: cellHover
                                        onHoveredChanged: card.page.hoverPulseDay(pulseCell.modelData.day, hovered)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "pulseHoverCard"
                visible: card.page.hoverCardText.length > 0
                anchors.top: parent.top
                anchors.right: parent.right
                width: 220
                height: hoverText.implicitHeight + 14
                radius: Theme.rowRadius
                color: Theme.popupBackground
                border.width: 1
                border.color: ChartStyle.separator(0.5)
                PlainText {
                    id: hoverText
                    x: 10
                    y: 7
                    width: parent.width - 20
                    text: card.page.hoverCardText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.Medium
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText { text: qsTr("Hours logged"); font.pixelSize: Theme.footnoteSize; font.weight: Font.Medium; color: Theme.secondary }
            Item { Layout.fillWidth: true }
            PlainText { text: qsTr("Less"); font.pixelSize: Theme.footnoteSize; color: Theme.tertiary }
            Repeater {
                model: card.page.legendOpacities
                delegate: Rectangle {
                    required property var modelData
                    implicitWidth: 11
                    implicitHeight: 11
                    radius: Theme.tinyRadius
                    color: card.cellColor(modelData, false)
                }
            }
            PlainText { text: qsTr("More"); font.pixelSize: Theme.footnoteSize; color: Theme.tertiary }
        }
    }
}
