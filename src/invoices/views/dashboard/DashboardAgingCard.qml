import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls
import Velto.Charts

// "Receivables aging": what clients owe by how late, as one proportional bar and a legend.
DashboardCard {
    id: card

    required property var aging

    spacing: 12
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            spacing: 2
            PlainText { text: "Receivables aging"; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold }
            PlainText { objectName: "agingAverage"; text: card.aging.averageText ?? ""; font.pixelSize: Theme.captionSize; color: Theme.secondary }
        }
        Item { Layout.fillWidth: true }
        PlainText {
            objectName: "agingTotal"
            text: card.aging.total ?? ""
            font.pixelSize: Theme.bodySize
            font.weight: Font.DemiBold
        }
    }
    PlainText {
        objectName: "agingCaughtUp"
        visible: card.aging.caughtUp === true
        Layout.fillWidth: true
        Layout.minimumHeight: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "Nothing currently outstanding — you're all caught up."
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
    }
    Item {
        id: bar
        visible: card.aging.caughtUp === false
        Layout.fillWidth: true
        Layout.preferredHeight: 12
        clip: true
        Rectangle {
            id: barShape
            anchors.fill: parent
            radius: Theme.radius
            color: "transparent"
            clip: true
            Row {
                spacing: 2
                height: parent.height
                Repeater {
                    model: card.aging.buckets ?? []
                    delegate: Rectangle {
                        required property var modelData
                        objectName: "agingSegment"
                        visible: modelData.hasSegment
                        height: bar.height
                        width: modelData.hasSegment ? Math.max(4, modelData.share * bar.width) : 0
                        radius: Theme.smallRadius
                        color: Theme.tint(modelData.color)
                    }
                }
            }
        }
    }
    RowLayout {
        visible: card.aging.caughtUp === false
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: card.aging.buckets ?? []
            delegate: ColumnLayout {
                required property var modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 2
                RowLayout {
                    spacing: 5
                    Rectangle { width: 7; height: 7; radius: width / 2; color: Theme.tint(modelData.color) }
                    PlainText { text: modelData.label; font.pixelSize: Theme.footnoteSize; color: Theme.secondary }
                }
                PlainText {
                    Layout.fillWidth: true
                    text: modelData.amount
                    font.pixelSize: Theme.calloutSize
                    font.weight: Font.DemiBold
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 8
                    elide: Text.ElideRight
                }
            }
        }
    }
}
