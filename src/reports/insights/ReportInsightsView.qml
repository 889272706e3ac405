import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Controls
import Velto.Reports.Insights

// The delivery watchlist and, under it, the AI brief on it. Holds nothing of its own: the host
// passes the rows (ReportInsight::toVariantList), the brief's state and text, and decides what
// each row's action opens. The brief is the backend's text: plain text only.
ColumnLayout {
    id: view

    required property var insights
    /// "idle", "loading", "loaded" or "error" (ReportInsightsService.state).
    required property string insightsState
    /// The brief (loaded) or the message (error).
    property string insightsText
    /// The report period's label; kept for the host, not shown.
    property string periodLabel
    /// A row's action was pressed: "reviewEstimate" or "reviewTask".
    signal action(string action)

    readonly property bool hasInsights: insights !== undefined && insights !== null && insights.length > 0

    objectName: "reportInsightsView"
    spacing: 18

    ColumnLayout {
        objectName: "deliveryWatchlist"
        visible: view.hasInsights
        Layout.fillWidth: true
        spacing: 0

        PlainText {
            objectName: "watchlistHeading"
            Layout.bottomMargin: 4
            text: qsTr("Delivery watchlist")
            font.pixelSize: Theme.calloutSize
            font.weight: Font.DemiBold
        }
        Repeater {
            model: view.hasInsights ? view.insights : []
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                Layout.fillWidth: true
                spacing: 0
                ReportInsightRow {
                    Layout.fillWidth: true
                    insight: entry.modelData
                    onAction: name => view.action(name)
                }
                Rectangle {
                    objectName: "rowDivider"
                    visible: entry.modelData.id !== view.insights[view.insights.length - 1].id
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    implicitHeight: 1
                    color: Theme.separator
                }
            }
        }
    }

    ColumnLayout {
        objectName: "aiContextBlock"
        visible: view.insightsState !== "idle"
        Layout.fillWidth: true
        spacing: 18

        Rectangle {
            objectName: "aiContextDivider"
            visible: view.hasInsights
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            objectName: "aiContextLoading"
            visible: view.insightsState === "loading"
            spacing: 8
            Spinner {
                size: 12
                visible: parent.visible
                Layout.alignment: Qt.AlignVCenter
            }
            PlainText {
                objectName: "aiContextLoadingText"
                Layout.alignment: Qt.AlignVCenter
                text: view.hasInsights ? qsTr("Refreshing delivery context\u2026") : qsTr("Reviewing delivery signals\u2026")
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
        }

        ColumnLayout {
            visible: view.insightsState === "loaded"
            Layout.fillWidth: true
            spacing: 6
            PlainText {
                text: qsTr("AI context")
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.tertiary
            }
            PlainText {
                objectName: "aiContextText"
                Layout.fillWidth: true
                text: view.insightsState === "loaded" ? view.insightsText : ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.bodySize

                HoverHandler { id: textHover }
                TapHandler {
                    objectName: "aiContextCopy"
                    onTapped: ReportInsightClipboard.copyPlainText(view.insightsText)
                }
                ToolTip.visible: textHover.hovered
                ToolTip.delay: 600
                ToolTip.text: qsTr("Click to copy AI context")
            }
        }

        RowLayout {
            objectName: "aiContextError"
            visible: view.insightsState === "error"
            Layout.fillWidth: true
            spacing: 6
            VeltoPhIcon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                icon: "warning"
                weight: VeltoIconWeight.Regular
                size: 12
                foreground: Theme.orange
            }
            PlainText {
                objectName: "aiContextErrorText"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: view.insightsState === "error" ? view.insightsText : ""
                wrapMode: Text.Wrap
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
            }
        }
    }
}
