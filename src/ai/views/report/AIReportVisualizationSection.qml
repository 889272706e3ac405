import QtQuick
import QtQuick.Layouts
import Velto.AIReport
import Velto.Controls

// "Time Breakdown": the figure cards, then the chart the report's layout asks for with its
// companion: hours by client with the allocation table, or the daily trend (with the task
// breakdown for a client deep dive).
Column {
    id: root

    required property ReportVisualizationModel model
    // Read once: each read of a list property makes it anew.
    readonly property var clientChart: model.showsClientBreakdown ? model.clientBreakdownChart : ({ rows: [] })
    readonly property var taskChart: model.showsTaskBreakdown ? model.taskBreakdownChart : ({ rows: [] })
    readonly property var taskRows: model.showsTaskBreakdown ? model.taskRows : []

    objectName: "visualizationSection"
    spacing: 20
    Accessible.role: Accessible.Grouping
    Accessible.name: "Time breakdown visualizations"

    Column {
        spacing: 8
        Row {
            spacing: 8
            VeltoPhIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: "chart-bar"
                weight: VeltoIconWeight.Bold
                size: 13
                foreground: titleAccent.color
                AccentTextModifier { id: titleAccent }
            }
            PlainText {
                text: "Time Breakdown"
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
        }
        Rectangle {
            width: 48
            height: 2
            color: Qt.alpha(Theme.accent, 0.55)
        }
        PlainText {
            objectName: "breakdownScopeNote"
            visible: text.length > 0
            width: root.width
            text: root.model.scopeNote
            wrapMode: Text.WordWrap
            color: Theme.secondary
            font.pixelSize: Theme.captionSize
        }
    }

    GridLayout {
        width: parent.width
        columns: 2
        rowSpacing: 10
        columnSpacing: 10
        Repeater {
            model: root.model.cards
            delegate: ReportKpiCard {
                required property var modelData
                card: modelData
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                Layout.preferredWidth: 10
            }
        }
    }

    // Only the blocks the layout asks for are made: a year of entries has hundreds of days and tasks.
    Loader {
        active: root.model.showsClientBreakdown
        visible: active
        width: parent.width
        sourceComponent: Column {
            spacing: 10
            ReportChartHeader {
                title: root.model.clientBreakdownTitle
                subtitle: root.model.clientBreakdownSubtitle
            }
            PlainText {
                objectName: "chartEmptyState"
                visible: root.clientChart.rows.length === 0
                width: parent.width
                height: 80
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: "No client data available"
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            ReportHorizontalBreakdownChart {
                visible: root.clientChart.rows.length > 0
                width: parent.width
                height: implicitHeight
                chart: root.clientChart
            }
        }
    }
    Loader {
        active: root.model.showsAllocationTable
        visible: active
        width: parent.width
        sourceComponent: ReportAllocationTable {
            rows: root.model.allocationRows
            totalHours: root.model.totalHoursText
            totalBillable: root.model.totalBillableText
        }
    }
    Loader {
        active: root.model.showsDailyTrend
        visible: active
        width: parent.width
        sourceComponent: Column {
            spacing: 10
            ReportChartHeader {
                title: root.model.dailyTrendTitle
                subtitle: root.model.dailyTrendSubtitle
            }
            ReportDailyTrendChart {
                width: parent.width
                height: implicitHeight
                chart: root.model.dailyTrendChart
            }
        }
    }
    Loader {
        active: root.model.showsTaskBreakdown
        visible: active
        width: parent.width
        sourceComponent: Column {
            objectName: "taskBreakdownBlock"
            spacing: 12
            Column {
                width: parent.width
                spacing: 10
                ReportChartHeader {
                    title: "Hours by Task"
                    subtitle: root.model.taskBreakdownSubtitle
                }
                PlainText {
                    objectName: "chartEmptyState"
                    visible: root.taskRows.length === 0
                    width: parent.width
                    height: 80
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: "No task data available"
                    color: Theme.secondary
                    font.pixelSize: Theme.calloutSize
                }
                ReportHorizontalBreakdownChart {
                    visible: root.taskRows.length > 0
                    width: parent.width
                    height: implicitHeight
                    chart: root.taskChart
                }
            }
            ReportTaskTable {
                visible: root.taskRows.length > 0
                width: parent.width
                rows: root.taskRows
            }
        }
    }
}
