import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Reports.Summary
import Velto.Controls

// The report column's header: the period segments and the actions (clear filters, the two
// exports), the period's label with previous / jump / next, and for a custom range its two days.
Rectangle {
    id: root

    required property SummaryWorkspaceModel screen
    required property color windowColor

    color: windowColor
    implicitHeight: rows.implicitHeight + 24

    ColumnLayout {
        id: rows
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 10

        // The segments and the actions share a row while both fit; in a narrow column the actions
        // go under the segments.
        GridLayout {
            id: topRow
            readonly property bool fits: width >= segmentsRow.implicitWidth + actionsRow.implicitWidth + 16
            Layout.fillWidth: true
            columns: fits ? 2 : 1
            columnSpacing: 0
            rowSpacing: 8

            Row {
                id: segmentsRow
                // The segments come closer in a narrow column rather than run under its edge.
                readonly property real labelsWidth: root.screen.periods.reduce(
                    (sum, period) => sum + segmentMetrics.advanceWidth(period), 0)
                readonly property real padding: Math.max(5, Math.min(13,
                    (topRow.width - labelsWidth - spacing * (root.screen.periods.length - 1))
                    / (2 * Math.max(1, root.screen.periods.length)) - 1))
                spacing: 2
                FontMetrics {
                    id: segmentMetrics
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: root.screen.periods
                    delegate: Button {
                        id: segment
                        required property string modelData
                        readonly property bool chosen: root.screen.selectedPeriod === modelData
                        objectName: "periodSegment" + modelData
                        flat: true
                        text: modelData
                        leftPadding: segmentsRow.padding
                        rightPadding: segmentsRow.padding
                        topPadding: 6
                        bottomPadding: 6
                        onClicked: root.screen.selectPeriod(modelData)
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        contentItem: PlainText {
                            text: segment.text
                            font.pixelSize: Theme.headlineSize
                            font.weight: segment.chosen ? Font.DemiBold : Font.Normal
                            color: segment.chosen ? Theme.primary : Theme.secondary
                            horizontalAlignment: Text.AlignHCenter
                        }
                        background: Rectangle {
                            radius: height / 2
                            color: segment.chosen ? Qt.alpha(Theme.controlBackground, 0.95)
                                                  : (segment.hovered ? Theme.softFill : "transparent")
                            border.width: segment.chosen ? 1 : 0
                            border.color: Qt.alpha(Theme.primary, 0.08)
                            FocusRing { visible: segment.visualFocus }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: actionsRow.implicitHeight

                RowLayout {
                    id: actionsRow
                    anchors.right: topRow.fits ? parent.right : undefined
                    anchors.left: topRow.fits ? undefined : parent.left
                    spacing: 0

            Button {
                objectName: "clearFiltersButton"
                visible: root.screen.hasTaskFilter
                text: qsTr("Clear filters")
                font.pixelSize: Theme.calloutSize
                Layout.rightMargin: 8
                onClicked: root.screen.clearFilters()
                Keys.onReturnPressed: clicked()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Show every task's entries")
            }
            Button {
                objectName: "exportCsvButton"
                text: qsTr("Export CSV")
                iconName: "table"
                font.pixelSize: Theme.calloutSize
                enabled: root.screen.hasFilteredEntries
                Layout.rightMargin: 4
                onClicked: root.screen.exportCSV()
                Keys.onReturnPressed: clicked()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Export report as CSV")
            }
            Button {
                objectName: "exportPdfButton"
                text: qsTr("Export PDF ↗")
                iconName: "file-arrow-down"
                font.pixelSize: Theme.calloutSize
                enabled: root.screen.hasFilteredEntries
                Layout.rightMargin: 12
                onClicked: root.screen.exportPDF()
                Keys.onReturnPressed: clicked()
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Export report as PDF")
            }
                }
            }
        }

        // The period and its navigation share a line while both fit whole; in a narrow column
        // the navigation goes under the period, which shortens only where even its line is
        // too narrow.
        Flow {
            id: periodRow
            Layout.fillWidth: true
            spacing: 18

            PlainText {
                id: periodLabel
                objectName: "periodLabel"
                width: Math.min(implicitWidth, periodRow.width)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.screen.periodLabel
                font.pixelSize: Theme.largeTitleSize
                font.bold: true
                color: Theme.primary
            }

            Row {
                id: periodNavigation
                height: periodLabel.height
                spacing: 0

                Button {
                    objectName: "previousPeriodButton"
                    flat: true
                    width: 24
                    height: 24
                    padding: 0
                    iconName: "caret-left"
                    iconWeight: VeltoIconWeight.Bold
                    onClicked: root.screen.shiftPeriod(-1)
                    Keys.onReturnPressed: clicked()
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Previous period")
                }
                Button {
                    id: jump
                    objectName: "jumpButton"
                    readonly property bool current: root.screen.isViewingCurrentPeriod
                    flat: true
                    text: root.screen.jumpTitle
                    leftPadding: 9
                    rightPadding: 9
                    topPadding: 4
                    bottomPadding: 4
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.screen.jumpToCurrentPeriod()
                    Keys.onReturnPressed: clicked()
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Jump to current period")
                    contentItem: PlainText {
                        text: jump.text
                        font.pixelSize: Theme.calloutSize
                        font.weight: jump.current ? Font.Medium : Font.Bold
                        color: jump.current ? Theme.secondary : Theme.primary
                    }
                    background: Rectangle {
                        radius: Theme.radius
                        color: Theme.controlFill(jump.current ? 0.35 : 0.9)
                        FocusRing { visible: jump.visualFocus }
                    }
                }
                Button {
                    objectName: "nextPeriodButton"
                    flat: true
                    width: 24
                    height: 24
                    padding: 0
                    iconName: "caret-right"
                    iconWeight: VeltoIconWeight.Bold
                    enabled: !root.screen.isViewingCurrentPeriod
                    onClicked: root.screen.shiftPeriod(1)
                    Keys.onReturnPressed: clicked()
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Next period")
                }
            }
        }

        RowLayout {
            objectName: "customRangeRow"
            visible: root.screen.isCustom
            Layout.fillWidth: true
            spacing: 8

            PlainText {
                text: qsTr("From")
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
            DateField {
                objectName: "customStartField"
                value: root.screen.customStart
                onPicked: value => root.screen.setCustomStart(value)
                ToolTip.visible: hovered
                ToolTip.text: qsTr("First day of the range")
            }
            PlainText {
                text: qsTr("to")
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
            DateField {
                id: endField
                objectName: "customEndField"
                value: root.screen.customEnd
                minimumDate: root.screen.customStart
                onPicked: value => {
                    if (!root.screen.setCustomEnd(value))
                        endField.text = Qt.binding(() => DateTimeFieldText.dateText(endField.value));
                }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Last day of the range, not before the first")
            }
            Item { Layout.fillWidth: true }
        }
    }
}
