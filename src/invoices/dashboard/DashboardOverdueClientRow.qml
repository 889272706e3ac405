import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Velto.Controls
import Velto.Components
import Velto.Invoices

// "Overdue clients": each client with overdue invoices, its invoices and their customer
// notifications, and the button that e-mails reminders for all of them.
DashboardCard {
    id: card

    required property InvoiceDashboardModel model

    spacing: 12
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainText { text: "Overdue clients"; font.pixelSize: 14; font.weight: Font.DemiBold }
            PlainText {
                Layout.fillWidth: true
                text: "Send a friendly nudge — reminder uses your Stripe pay link when connected."
                font.pixelSize: 11
                color: Theme.secondary
                wrapMode: Text.WordWrap
            }
        }
        PlainText {
            objectName: "overdueCount"
            Layout.alignment: Qt.AlignTop
            visible: text.length > 0
            text: card.model.overdueCountText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.secondary
        }
    }
    PlainText {
        visible: card.model.overdueClients.length === 0
        Layout.fillWidth: true
        Layout.minimumHeight: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "No overdue invoices. 🎉"
        font.pixelSize: 12
        color: Theme.secondary
    }
    Repeater {
        model: card.model.overdueClients
        delegate: ColumnLayout {
            id: row
            required property var modelData
            required property int index
            Layout.fillWidth: true
            spacing: 9

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    PlainText { Layout.fillWidth: true; text: row.modelData.name; font.pixelSize: 13; font.weight: Font.DemiBold; elide: Text.ElideRight }
                    PlainText { text: row.modelData.meta; font.pixelSize: 11; color: Theme.secondary }
                }
                PlainText { text: row.modelData.total; font.pixelSize: 13; font.weight: Font.DemiBold }
                AbstractButton {
                    id: remind
                    objectName: "sendReminderButton"
                    enabled: row.modelData.canRemind && !row.modelData.isSending
                    activeFocusOnTab: true
                    implicitWidth: label.implicitWidth + 20
                    implicitHeight: label.implicitHeight + 12
                    opacity: row.modelData.canRemind ? (pressed ? 0.78 : 1) : 1
                    onClicked: card.model.sendReminders(row.modelData.id)
                    Keys.onReturnPressed: clicked()
                    Keys.onSpacePressed: clicked()
                    background: Rectangle {
                        radius: 6
                        color: row.modelData.canRemind ? Theme.accent : Qt.alpha("#8E8E93", 0.3)
                        border.width: remind.activeFocus ? 2 : 0
                        border.color: Theme.focusRing
                    }
                    contentItem: Item {}
                    RowLayout {
                        id: label
                        anchors.centerIn: parent
                        spacing: 4
                        readonly property color tint: row.modelData.canRemind ? DashboardColors.onAccent : Theme.secondary
                        Spinner { visible: row.modelData.isSending; size: 10; color: label.tint }
                        VeltoPhIcon { visible: !row.modelData.isSending; icon: "envelope"; weight: VeltoIconWeight.Fill; size: 10; foreground: label.tint }
                        PlainText { text: row.modelData.buttonTitle; font.pixelSize: 11; font.weight: Font.DemiBold; color: label.tint }
                    }
                    HoverHandler { id: hover }
                    ToolTip.visible: hover.hovered
                    ToolTip.delay: 400
                    ToolTip.text: row.modelData.toolTip
                }
            }
            Repeater {
                model: row.modelData.invoices
                delegate: Rectangle {
                    id: block
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.leftMargin: 2
                    implicitHeight: blockColumn.implicitHeight + 16
                    radius: 8
                    color: Qt.alpha(DashboardColors.named("red"), 0.045)
                    ColumnLayout {
                        id: blockColumn
                        x: 10
                        y: 8
                        width: block.width - 20
                        spacing: 5
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            PlainText { text: block.modelData.number; font.pixelSize: 11; font.weight: Font.DemiBold }
                            PlainText { text: block.modelData.daysText; font.pixelSize: 10; font.weight: Font.Medium; color: DashboardColors.named("red") }
                            Item { Layout.fillWidth: true }
                            PlainText { text: block.modelData.amount; font.pixelSize: 11; font.weight: Font.Medium; font.family: "monospace"; color: Theme.secondary }
                        }
                        DashboardReminderHistory {
                            Layout.fillWidth: true
                            reminders: block.modelData.reminders
                            olderText: block.modelData.olderText
                        }
                    }
                }
            }
            Rectangle {
                visible: row.index < card.model.overdueClients.length - 1
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 4
                Layout.topMargin: 8
                height: 1
                color: Theme.separator
            }
        }
    }
}
