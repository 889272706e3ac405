import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// "Top clients" or "Top projects": a row per name with its revenue and a bar against the largest.
DashboardCard {
    id: card

    required property string title
    required property string emptyText
    required property var rows
    property bool showsDots: false

    spacing: 12
    PlainText { text: card.title; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold }
    PlainText {
        visible: card.rows.length === 0
        text: card.emptyText
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
    }
    Repeater {
        model: card.rows
        delegate: ColumnLayout {
            id: row
            required property var modelData
            readonly property color tint: modelData.colorHex.length > 0 ? HexColor.fromHex(modelData.colorHex) : Theme.accent
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Rectangle { visible: card.showsDots; width: 8; height: 8; radius: Theme.smallRadius; color: row.tint }
                PlainText { Layout.fillWidth: true; text: row.modelData.name; font.pixelSize: Theme.calloutSize; font.weight: Font.Medium; elide: Text.ElideRight }
                PlainText { text: row.modelData.amount; font.pixelSize: Theme.captionSize; font.weight: Font.DemiBold; font.family: "monospace"; color: Theme.secondary }
            }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 6
                Rectangle { anchors.fill: parent; radius: height / 2; color: ChartStyle.separator(0.2) }
                Rectangle {
                    objectName: "revenueBarFill"
                    width: parent.width * row.modelData.fraction
                    height: 6
                    radius: height / 2
                    color: Qt.alpha(row.tint, 0.7)
                }
            }
        }
    }
}
