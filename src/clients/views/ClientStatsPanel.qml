import QtQuick
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls

// The first block of a client's detail: the overview tiles (or their placeholder, or the failure),
// the 30-day hours chart, the billable comparison and the AI insight.
ColumnLayout {
    id: panel

    required property ClientsViewModel screen
    readonly property ClientDetailModel detail: screen.detail

    objectName: "clientStatsPanel"
    spacing: 16

    SettingsSectionHeader { title: qsTr("Overview") }

    // Grey shapes in the tiles' frame while the figures are computed.
    GridLayout {
        objectName: "statsPlaceholder"
        visible: panel.detail.statsState === "loading"
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 12
        Repeater {
            model: 4
            delegate: Rectangle {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: 70
                radius: Theme.rowRadius
                color: Theme.cardBackground
                border.width: 1
                border.color: ChartStyle.separator(0.6)
                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 6
                    RowLayout {
                        spacing: 6
                        Rectangle { implicitWidth: 12; implicitHeight: 12; radius: Theme.smallRadius; color: ChartStyle.separator(0.3) }
                        Rectangle { implicitWidth: 80; implicitHeight: 11; radius: Theme.smallRadius; color: ChartStyle.separator(0.3) }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 20; radius: Theme.smallRadius; color: ChartStyle.separator(0.2) }
                }
            }
        }
    }

    PlainText {
        objectName: "statsFailed"
        visible: panel.detail.statsState === "failed"
        text: qsTr("Unable to load stats")
        font.pixelSize: Theme.bodySize
        color: Theme.secondary
    }

    GridLayout {
        objectName: "statTiles"
        visible: panel.detail.statsState === "loaded"
        Layout.fillWidth: true
        columns: 2
        columnSpacing: 12
        rowSpacing: 12
        Repeater {
            model: panel.detail.tiles
            delegate: ClientStatTile {
                required property var modelData
                tileData: modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
        // A lone tile keeps to its column.
        Item {
            visible: panel.detail.tiles.length % 2 === 1
            Layout.fillWidth: true
            Layout.preferredWidth: 1
        }
    }

    PlainText {
        objectName: "otherCurrencyNote"
        visible: panel.detail.statsState === "loaded" && text.length > 0
        Layout.topMargin: -8
        text: panel.detail.otherCurrencyText
        font.pixelSize: Theme.captionSize
        color: Theme.secondary
    }

    ChartCard {
        objectName: "hoursChartCard"
        visible: panel.detail.statsState === "loaded" && panel.detail.showsHoursChart
        title: qsTr("Hours, last 30 days")
        subtitle: qsTr("Tracked time per day for this client")
        trailingText: panel.detail.hoursTotalText
        BarChart {
            objectName: "hoursChart"
            Layout.fillWidth: true
            Layout.preferredHeight: 140
            model: panel.detail.hoursChart
            barColor: HexColor.fromHex(panel.detail.hoursBarColorHex)
        }
    }

    ChartCard {
        objectName: "comparisonCard"
        visible: panel.detail.statsState === "loaded" && panel.detail.showsComparison
        title: qsTr("Billable vs invoiced")
        subtitle: qsTr("How tracked work has translated to revenue")
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            Repeater {
                model: panel.detail.comparison
                delegate: RowLayout {
                    required property string label
                    required property string valueText
                    required property double fraction
                    required property string colorHex
                    Layout.fillWidth: true
                    spacing: 12
                    PlainText {
                        Layout.preferredWidth: 84
                        text: parent.label
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        color: Theme.secondary
                    }
                    HorizontalBar {
                        objectName: "comparisonBar"
                        Layout.fillWidth: true
                        fraction: parent.fraction
                        color: parent.colorHex.length > 0 ? HexColor.fromHex(parent.colorHex) : Theme.secondary
                    }
                    PlainText {
                        Layout.preferredWidth: 100
                        horizontalAlignment: Text.AlignRight
                        text: parent.valueText
                        elide: Text.ElideLeft
                        font.pixelSize: Theme.calloutSize
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    AIInsightsSection {
        visible: panel.screen.showsInsights
        Layout.fillWidth: true
        insightState: panel.screen.insights.state
        insightText: panel.screen.insights.text
        insightOutdated: panel.screen.insights.outdated
        onRetry: panel.screen.retryInsights()
        onRefresh: panel.screen.refreshInsights()
        onCopy: text => panel.screen.copyToClipboard(text)
    }
}
