import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Summary
import Velto.Controls

// The popover's summary strip: today, this week and this month with their tracked time, for
// owners and admins the billable amount, and the change against the same stretch earlier; below
// them, while entries wait for upload, the orange bar with the last upload error and Retry.
ColumnLayout {
    id: root

    required property SummaryModel model

    readonly property color orange: Theme.orange
    readonly property color green: Theme.green
    readonly property color divider: Qt.alpha(Theme.primary, 0.1)

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: root.divider
    }

    // Three fixed cards whose texts follow the model: new figures change text, never the
    // layout's children, so an update arriving while the popover lays out moves nothing.
    component SummaryCard: ColumnLayout {
        id: summaryCard
        required property var figures
        required property bool showsAmount
        readonly property string trend: figures ? figures.trend : ""
        objectName: "summaryCard"
        spacing: 2
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        PlainText {
            objectName: "cardTitle"
            text: summaryCard.figures ? summaryCard.figures.title : ""
            font.pixelSize: Theme.miniSize
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        PlainText {
            objectName: "cardTotal"
            text: summaryCard.figures ? summaryCard.figures.totalText : ""
            font.pixelSize: Theme.largeTitleSize
            font.weight: Font.Bold
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        PlainText {
            objectName: "cardAmount"
            visible: summaryCard.showsAmount
            text: summaryCard.figures ? summaryCard.figures.amountText : ""
            font.pixelSize: Theme.footnoteSize
            color: Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        PlainText {
            objectName: "cardChange"
            text: summaryCard.figures ? summaryCard.figures.changeText : ""
            font.pixelSize: Theme.microSize
            font.weight: Font.Medium
            color: summaryCard.trend === "up" ? Theme.green
                 : summaryCard.trend === "down" ? Theme.orange
                 : Theme.secondary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    RowLayout {
        id: cardRow
        objectName: "summaryCards"
        readonly property var cards: root.model.cards
        spacing: 0
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10

        SummaryCard { figures: cardRow.cards[0]; showsAmount: root.model.showsAmounts }
        Rectangle { implicitWidth: 1; implicitHeight: 36; color: root.divider }
        SummaryCard { figures: cardRow.cards[1]; showsAmount: root.model.showsAmounts }
        Rectangle { implicitWidth: 1; implicitHeight: 36; color: root.divider }
        SummaryCard { figures: cardRow.cards[2]; showsAmount: root.model.showsAmounts }
    }

    RowLayout {
        objectName: "pendingSyncBar"
        visible: root.model.pendingCount > 0
        spacing: 6
        Layout.fillWidth: true
        Layout.leftMargin: 10
        Layout.rightMargin: 10
        Layout.topMargin: 4
        Layout.bottomMargin: 4

        VeltoPhIcon {
            icon: "arrow-clockwise"
            weight: VeltoIconWeight.Bold
            size: 10
            foreground: Theme.primary
        }
        ColumnLayout {
            spacing: 1
            PlainText {
                objectName: "pendingCountText"
                text: root.model.pendingText
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.Medium
                color: root.orange
            }
            PlainText {
                objectName: "pendingErrorText"
                visible: root.model.pendingError.length > 0
                text: root.model.pendingError
                textFormat: Text.PlainText
                font.pixelSize: Theme.miniSize
                color: Qt.alpha(root.orange, 0.7)
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.maximumWidth: root.width - 110
            }
        }
        Item { Layout.fillWidth: true }
        AbstractButton {
            objectName: "retryButton"
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            contentItem: PlainText {
                text: qsTr("Retry")
                font.pixelSize: Theme.footnoteSize
                font.weight: Font.DemiBold
                color: root.orange
            }
            background: null
            onClicked: root.model.retryPendingSync()
        }
    }
}
