import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The payments received, newest first: date, method, notes and amount.
SettingsCardModifier {
    id: card

    required property InvoiceDetailModel model

    readonly property color settledColor: Theme.greenLabel

    objectName: "paymentHistoryCard"
    visible: card.model.payments.length > 0

    ColumnLayout {
        spacing: 8
        SettingsSectionHeader { title: "Payment History" }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight
            radius: Theme.rowRadius
            color: Theme.cardBackground
            border.width: 1
            border.color: Theme.separator
            ColumnLayout {
                id: rows
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0
                Repeater {
                    model: card.model.payments
                    delegate: ColumnLayout {
                        id: paymentRow
                        required property var modelData
                        required property int index
                        objectName: "paymentRow"
                        Layout.fillWidth: true
                        spacing: 0
                        Rectangle {
                            visible: paymentRow.index > 0
                            Layout.fillWidth: true
                            Layout.leftMargin: 32
                            implicitHeight: 1
                            color: Theme.separator
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12
                            Layout.rightMargin: 12
                            Layout.topMargin: 8
                            Layout.bottomMargin: 8
                            spacing: 8
                            VeltoPhIcon {
                                icon: "check-circle"
                                weight: VeltoIconWeight.Fill
                                size: 12
                                foreground: card.settledColor
                            }
                            PlainText {
                                Layout.preferredWidth: 80
                                text: paymentRow.modelData.dateText
                                color: Theme.secondary
                                font.pixelSize: Theme.calloutSize
                            }
                            PlainText {
                                visible: text.length > 0
                                text: paymentRow.modelData.method
                                color: Theme.secondary
                                font.pixelSize: Theme.calloutSize
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Layout.maximumWidth: 160
                            }
                            PlainText {
                                visible: text.length > 0
                                text: paymentRow.modelData.notes
                                color: Theme.tertiary
                                font.pixelSize: Theme.calloutSize
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Layout.fillWidth: true
                                Layout.maximumWidth: 220
                            }
                            Item { Layout.fillWidth: true }
                            PlainText {
                                text: paymentRow.modelData.amountText
                                color: card.settledColor
                                font.pixelSize: Theme.calloutSize
                                font.family: "monospace"
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
