import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Reports.Summary
import Velto.Controls
import Velto.Reports.Dashboard

// The overview column: the time per task (its rows filter the workspace), the time per billing
// state, and the period's revenue at the foot. Totals describe the whole period, whatever the
// filter.
Rectangle {
    id: root

    required property SummaryWorkspaceModel screen
    required property color windowColor

    objectName: "summaryOverviewPanel"
    color: windowColor

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The task rows are the list's own, made only near the screen (a period may hold hundreds
        // of tasks); the overview above them is its header, the billing rows its footer.
        ListView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: Math.max(0, height)
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            model: root.screen.taskTotals

            header: ColumnLayout {
                width: scroller.width
                spacing: 0

                SummarySectionHeader { text: qsTr("OVERVIEW") }
                PersonalDashboardView {
                    id: headlineTotals
                    objectName: "headlineTotals"
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.bottomMargin: 6
                    model: root.screen.makeDashboard(true, headlineTotals)
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.separator
                }

                SummarySectionHeader { text: qsTr("TASKS") }
                PlainText {
                    objectName: "noTaskEntries"
                    visible: root.screen.taskTotals.count === 0
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 8
                    bottomPadding: 8
                    text: qsTr("No entries")
                    font.pixelSize: Theme.captionSize
                    color: Theme.tertiary
                }
            }
            delegate: SummaryTaskTotalRow {
                width: scroller.width
                onClicked: root.screen.toggleTaskFilter(taskId)
            }
            footer: ColumnLayout {
                id: billing

                // Each publish hands a new list; the rows stay and take its texts. A new list as
                // the model would destroy the rows and make new ones, and the list moves this
                // footer on a task reset before the layout has let go of the old rows.
                readonly property var rows: root.screen.billingRows

                width: scroller.width
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    implicitHeight: 1
                    color: Theme.separator
                }
                SummarySectionHeader { text: qsTr("BILLING") }
                Repeater {
                    model: billing.rows.length
                    delegate: SummaryBillingTotalRow {
                        required property int index
                        readonly property var modelData: billing.rows[index]
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        Layout.rightMargin: 12
                        Layout.topMargin: 4
                        Layout.bottomMargin: 4
                        label: modelData.label
                        colorName: modelData.colorName
                        valueText: modelData.valueText
                    }
                }
                Item { implicitHeight: 12 }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8

            PlainText {
                Layout.alignment: Qt.AlignBaseline
                text: qsTr("TOTAL REVENUE")
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.DemiBold
                font.letterSpacing: 0.8
                color: Theme.tertiary
            }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: "totalRevenue"
                Layout.alignment: Qt.AlignBaseline
                text: root.screen.totalRevenueText
                font.pixelSize: Theme.subheadlineSize
                font.weight: Font.DemiBold
                color: Theme.primary
            }
        }
    }
}
