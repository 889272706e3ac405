import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Velto.Controls
import Velto.Invoices

// One client of the "Overdue clients" card, a row of the dashboard's list: its name, how late it
// pays, its overdue total and the button that e-mails reminders for its invoices, then each
// overdue invoice with its customer notifications; a divider follows every row but the last.
DashboardCardSlice {
    id: row

    required property InvoiceDashboardModel dashboard
    required property string clientId
    required property string name
    required property string meta
    required property string total
    required property bool canRemind
    required property bool isSending
    required property string buttonTitle
    required property string toolTip
    required property var invoices
    required property bool isLast

    part: DashboardCardSlice.Middle
    // 8 above the row; a divider 17 below all but the last, and 12 under it to the next row.
    implicitHeight: column.implicitHeight + 8 + (row.isLast ? 0 : 30)

    ColumnLayout {
        id: column
        x: 16
        y: 8
        width: row.width - 32
        spacing: 9

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                PlainText { Layout.fillWidth: true; text: row.name; font.pixelSize: Theme.bodySize; font.weight: Font.DemiBold; elide: Text.ElideRight }
                PlainText { text: row.meta; font.pixelSize: Theme.captionSize; color: Theme.secondary }
            }
            PlainText { text: row.total; font.pixelSize: Theme.bodySize; font.weight: Font.DemiBold }
            AbstractButton {
                id: remind
                objectName: "sendReminderButton"
                enabled: row.canRemind && !row.isSending
                activeFocusOnTab: true
                implicitWidth: label.implicitWidth + 20
                implicitHeight: label.implicitHeight + 12
                opacity: row.canRemind ? (pressed ? 0.78 : 1) : 1
                onClicked: row.dashboard.sendReminders(row.clientId)
                Keys.onReturnPressed: clicked()
                Keys.onSpacePressed: clicked()
                background: Rectangle {
                    radius: Theme.radius
                    color: row.canRemind ? Theme.accent : Qt.alpha(Theme.secondary, 0.3)
                    border.width: remind.activeFocus ? 2 : 0
                    border.color: Theme.focusRing
                }
                contentItem: Item {}
                RowLayout {
                    id: label
                    anchors.centerIn: parent
                    spacing: 4
                    readonly property color tint: row.canRemind ? Theme.textOnAccent : Theme.secondary
                    Spinner { visible: row.isSending; size: 10; color: label.tint }
                    VeltoPhIcon { visible: !row.isSending; icon: "envelope"; weight: VeltoIconWeight.Fill; size: 10; foreground: label.tint }
                    PlainText { text: row.buttonTitle; font.pixelSize: Theme.captionSize; font.weight: Font.DemiBold; color: label.tint }
                }
                HoverHandler { id: hover }
                ToolTip.visible: hover.hovered
                ToolTip.delay: 400
                ToolTip.text: row.toolTip
            }
        }
        Repeater {
            model: row.invoices
            delegate: Rectangle {
                id: block
                required property var modelData
                Layout.fillWidth: true
                Layout.leftMargin: 2
                implicitHeight: blockColumn.implicitHeight + 16
                radius: Theme.rowRadius
                color: Qt.alpha(Theme.tint("red"), 0.045)
                ColumnLayout {
                    id: blockColumn
                    x: 10
                    y: 8
                    width: block.width - 20
                    spacing: 5
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        PlainText { text: block.modelData.number; font.pixelSize: Theme.captionSize; font.weight: Font.DemiBold }
                        PlainText { text: block.modelData.daysText; font.pixelSize: Theme.footnoteSize; font.weight: Font.Medium; color: Theme.tint("red") }
                        Item { Layout.fillWidth: true }
                        PlainText { text: block.modelData.amount; font.pixelSize: Theme.captionSize; font.weight: Font.Medium; font.family: "monospace"; color: Theme.secondary }
                    }
                    DashboardReminderHistory {
                        Layout.fillWidth: true
                        reminders: block.modelData.reminders
                        emptyText: block.modelData.emptyText
                        olderText: block.modelData.olderText
                    }
                }
            }
        }
    }
    Rectangle {
        visible: !row.isLast
        x: 20
        y: column.y + column.implicitHeight + 17
        width: row.width - 40
        height: 1
        color: Theme.separator
    }
}
