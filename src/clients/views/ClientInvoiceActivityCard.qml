import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Charts
import Velto.Clients
import Velto.Controls
import Velto.InvoiceRows

// The end of a client's detail: its invoices newest first, each with number, status, dates and
// amount, the customer notifications already e-mailed and, while overdue, a button that e-mails
// another reminder. A failed send's message shows under the header.
ColumnLayout {
    id: card

    required property ClientInvoiceActivityModel activity

    objectName: "invoiceActivityCard"
    spacing: 10

    function toneColor(tone) {
        return tone === "red" ? Theme.red
            : tone === "blue" ? Theme.blue
            : tone === "green" ? Theme.green
            : Theme.secondary;
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            SettingsSectionHeader { title: qsTr("Invoice Activity") }
            PlainText {
                Layout.fillWidth: true
                text: qsTr("Sent invoices and the reminders dispatched for each.")
                wrapMode: Text.Wrap
                font.pixelSize: Theme.captionSize
                color: Theme.secondary
            }
        }
        Rectangle {
            objectName: "overdueBadge"
            visible: card.activity.overdueCount >= 1
            Layout.alignment: Qt.AlignTop
            implicitWidth: overdueLabel.implicitWidth + 16
            implicitHeight: overdueLabel.implicitHeight + 6
            radius: height / 2
            color: Qt.alpha(Theme.red, 0.15)
            PlainText {
                id: overdueLabel
                anchors.centerIn: parent
                text: qsTr("%1 overdue").arg(card.activity.overdueCount)
                font.pixelSize: Theme.captionSize
                font.weight: Font.DemiBold
                color: Theme.red
            }
        }
    }

    PlainText {
        objectName: "invoiceActivityError"
        visible: text.length > 0
        Layout.fillWidth: true
        text: card.activity.errorText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.captionSize
        color: Theme.red
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: rowsColumn.implicitHeight
        radius: Theme.cardRadius
        color: Theme.cardBackground
        border.width: 1
        border.color: ChartStyle.separator(0.5)
        clip: true

        ColumnLayout {
            id: rowsColumn
            width: parent.width
            spacing: 0
            Repeater {
                model: card.activity.rows
                delegate: ColumnLayout {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "invoiceActivityRow"
                    Layout.fillWidth: true
                    spacing: 0

                    Rectangle {
                        visible: row.index > 0
                        Layout.fillWidth: true
                        Layout.leftMargin: 12
                        implicitHeight: 1
                        color: Theme.separator
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 14
                        Layout.rightMargin: 14
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                RowLayout {
                                    spacing: 6
                                    PlainText {
                                        objectName: "invoiceNumber"
                                        text: row.modelData.number
                                        font.pixelSize: Theme.bodySize
                                        font.weight: Font.DemiBold
                                    }
                                    Rectangle {
                                        readonly property color tone: card.toneColor(row.modelData.statusTone)
                                        implicitWidth: statusLabel.implicitWidth + 12
                                        implicitHeight: statusLabel.implicitHeight + 4
                                        radius: height / 2
                                        color: Qt.alpha(tone, 0.15)
                                        PlainText {
                                            id: statusLabel
                                            objectName: "invoiceStatus"
                                            anchors.centerIn: parent
                                            text: row.modelData.statusText.toUpperCase()
                                            font.pixelSize: Theme.miniSize
                                            font.weight: Font.DemiBold
                                            font.letterSpacing: 0.4
                                            color: parent.tone
                                        }
                                    }
                                }
                                PlainText {
                                    objectName: "invoiceSubtitle"
                                    Layout.fillWidth: true
                                    text: row.modelData.subtitle
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondary
                                }
                            }
                            PlainText {
                                objectName: "invoiceAmount"
                                text: row.modelData.amountText
                                font.pixelSize: Theme.bodySize
                                font.weight: Font.DemiBold
                            }
                            UnavailableHint {
                                visible: row.modelData.isOverdue
                                reason: row.modelData.buttonToolTip
                                ClientReminderButton {
                                    rowData: row.modelData
                                    onClicked: card.activity.sendReminder(row.modelData.invoiceId)
                                }
                            }
                        }
                        InvoiceReminderHistoryInlineView {
                            visible: row.modelData.showsHistory
                            Layout.fillWidth: true
                            Layout.leftMargin: 4
                            reminders: row.modelData.reminders
                            emptyText: row.modelData.historyEmptyText
                            maxEntries: 4
                            label: qsTr("Customer notifications")
                        }
                    }
                }
            }
        }
    }
}
