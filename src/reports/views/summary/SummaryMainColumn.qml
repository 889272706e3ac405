import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Reports.Summary
import Velto.Controls
import Velto.Reports.Dashboard
import Velto.Reports.Insights
import Velto.EntryRows

// The scrolling report column: the hours chart (a pulsing placeholder until the first load), then
// the period's ledger ("Now" with every running entry, then day by day), or the empty state.
// Only the rows on screen are built.
ListView {
    id: root

    required property SummaryWorkspaceModel screen
    required property color windowColor

    objectName: "summaryMainColumn"
    // A header that grows after the list placed itself (the chart coming in, the header above
    // wrapping in a narrow window) would leave the list scrolled into the chart's top: until the
    // person scrolls, the list stays at its beginning.
    property bool scrolledByPerson: false
    onMovementStarted: scrolledByPerson = true
    onOriginYChanged: {
        if (!scrolledByPerson)
            contentY = originY;
    }
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Empty until the first load, so the list is never swapped under its header.
    model: root.screen.ledger
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    header: Column {
        width: root.width

        Item {
            objectName: "chartBlock"
            readonly property bool shown: root.screen.isLoadingPeriodContent || root.screen.showsChart
            visible: shown
            width: parent.width
            height: shown ? 260 + 28 : 0

            SummaryChartPlaceholder {
                visible: root.screen.isLoadingPeriodContent
                x: 20
                y: 16
                width: parent.width - 40
                height: 260
            }
            ReportChartSection {
                visible: !root.screen.isLoadingPeriodContent && root.screen.showsChart
                x: 20
                y: 16
                width: parent.width - 40
                height: 260
                screen: root.screen
            }
        }
        Rectangle {
            visible: root.screen.isLoadingPeriodContent || root.screen.showsChart
            width: parent.width
            height: 1
            color: Theme.separator
        }
        Item {
            objectName: "insightsBlock"
            visible: root.screen.insights.showsBlock
            width: parent.width
            height: visible ? insightsView.implicitHeight + 33 : 0

            ReportInsightsView {
                id: insightsView
                x: 20
                y: 16
                width: parent.width - 40
                insights: root.screen.insights.insights
                insightsState: root.screen.insights.briefState
                insightsText: root.screen.insights.briefText
                periodLabel: qsTr("This Week")
                onAction: (action) => root.screen.insights.performAction(action)
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.separator
            }
        }
        Item {
            objectName: "breakdownsBlock"
            width: parent.width
            implicitHeight: breakdowns.implicitHeight + 32
            height: implicitHeight

            PersonalDashboardView {
                id: breakdowns
                objectName: "weeklyBreakdowns"
                x: 20
                y: 16
                width: parent.width - 40
                model: root.screen.makeDashboard(false, breakdowns)
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.separator
        }
    }

    delegate: Loader {
        id: rowLoader
        required property string kind
        required property string title
        required property string revenueText
        required property string durationText
        required property var row
        required property bool endsGroup
        width: root.width
        sourceComponent: kind === "entry" ? entryRow : headerRow

        Component {
            id: headerRow
            SummaryLedgerHeader {
                kind: rowLoader.kind
                title: rowLoader.title
                revenueText: rowLoader.revenueText
                durationText: rowLoader.durationText
                windowColor: root.windowColor
            }
        }
        Component {
            id: entryRow
            Column {
                topPadding: 3
                bottomPadding: 3
                LedgerEntryRow {
                    x: 20
                    width: root.width - 40
                    row: rowLoader.row
                }
                Item {
                    visible: rowLoader.endsGroup
                    width: root.width
                    height: 12
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.separator
                    }
                }
            }
        }
    }

    footer: Item {
        width: root.width
        height: root.screen.isLoadingPeriodContent ? 280 : (root.count === 0 ? Math.max(240, root.height - (root.headerItem ? root.headerItem.height : 0)) : 16)

        LoadingSkeletonList {
            objectName: "ledgerSkeleton"
            visible: root.screen.isLoadingPeriodContent
            x: 20
            width: parent.width - 40
            height: 280
            rowCount: 6
            showsLeadingCircle: false
        }
        ColumnLayout {
            objectName: "emptyState"
            visible: !root.screen.isLoadingPeriodContent && !root.screen.hasFilteredEntries
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            Item { Layout.fillHeight: true }
            VeltoPhIcon {
                Layout.alignment: Qt.AlignHCenter
                icon: "chart-bar"
                weight: VeltoIconWeight.Regular
                size: 36
                foreground: Theme.tertiary
            }
            PlainText {
                Layout.fillWidth: true
                text: qsTr("No tracked time for this period.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
            Item { Layout.fillHeight: true }
        }
    }
}
