import QtQuick
import Velto.Invoices
import QtQuick.Layouts
import Velto.Controls

// "Recent invoices": the latest six, with their status badge, total, due date and, for overdue
// ones, the customer notifications sent.
DashboardCard {
    id: card

    required property var rows

    spacing: 10
    PlainText { text: "Recent invoices"; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold }
    PlainText {
        visible: card.rows.length === 0
        text: "No invoices yet"
        font.pixelSize: Theme.calloutSize
        color: Theme.secondary
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: card.rows
            delegate: ColumnLayout {
                id: row
                required property var modelData
                readonly property color badge: Theme.tint(modelData.statusColor)
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 7
                    Layout.bottomMargin: row.modelData.isOverdue ? 0 : 7
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        RowLayout {
                            spacing: 6
                            PlainText { text: row.modelData.number; font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold }
                            Rectangle {
                                objectName: "statusBadge"
                                implicitWidth: badgeText.implicitWidth + 12
                                implicitHeight: badgeText.implicitHeight + 4
                                radius: height / 2
                                color: Qt.alpha(row.badge, 0.15)
                                PlainText {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: row.modelData.status
                                    font.pixelSize: Theme.miniSize
                                    font.weight: Font.DemiBold
                                    font.letterSpacing: 0.4
                                    color: row.badge
                                }
                            }
                        }
                        PlainText { Layout.fillWidth: true; text: row.modelData.client; font.pixelSize: Theme.captionSize; color: Theme.tertiary; elide: Text.ElideRight }
                    }
                    ColumnLayout {
                        spacing: 2
                        PlainText { Layout.alignment: Qt.AlignRight; text: row.modelData.total; font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold; font.family: "monospace" }
                        PlainText {
                            Layout.alignment: Qt.AlignRight
                            text: row.modelData.due
                            font.pixelSize: Theme.footnoteSize
                            color: row.modelData.isOverdue ? Theme.tint("red") : Theme.secondary
                        }
                    }
                }
                DashboardReminderHistory {
                    visible: row.modelData.isOverdue
                    Layout.fillWidth: true
                    Layout.bottomMargin: 7
                    reminders: row.modelData.reminders
                    emptyText: row.modelData.emptyText
                    olderText: row.modelData.olderText
                }
                Rectangle {
                    visible: !row.modelData.isLast
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    height: 1
                    color: Theme.separator
                }
            }
        }
    }
}
