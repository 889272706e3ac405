import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The lines as a small table: editable rows with "Add Item" while a draft, read-only rows after.
SettingsCardModifier {
    id: card

    required property InvoiceDetailModel model

    objectName: "lineItemsCard"

    component HeaderCell: PlainText {
        font.pixelSize: Theme.footnoteSize
        font.weight: Font.DemiBold
        color: Theme.tertiary
    }

    ColumnLayout {
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            SettingsSectionHeader { title: "Line Items" }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "addItemButton"
                visible: card.model.isDraft
                text: "Add Item"
                iconName: "plus"
                font.pixelSize: Theme.captionSize
                font.weight: Font.Medium
                implicitHeight: 24
                onClicked: card.model.addLineItem()
            }
        }
        PlainText {
            objectName: "noLineItems"
            visible: !card.model.hasLines
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            horizontalAlignment: Text.AlignHCenter
            text: "No line items."
            color: Theme.tertiary
            font.pixelSize: Theme.calloutSize
        }
        Rectangle {
            visible: card.model.hasLines
            Layout.fillWidth: true
            implicitHeight: table.implicitHeight
            color: Theme.cardBackground
            radius: Theme.rowRadius
            border.width: 1
            border.color: Theme.separator
            clip: true
            ColumnLayout {
                id: table
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    spacing: 8
                    Item { Layout.preferredWidth: 20; Layout.preferredHeight: 1 }
                    HeaderCell { text: "Description"; Layout.fillWidth: true; Layout.minimumWidth: 100 }
                    HeaderCell { text: "Qty"; Layout.preferredWidth: 50; horizontalAlignment: Text.AlignRight }
                    HeaderCell { text: "Rate"; Layout.preferredWidth: 60; horizontalAlignment: Text.AlignRight }
                    HeaderCell { text: "Amount"; Layout.preferredWidth: 70; horizontalAlignment: Text.AlignRight }
                }
                Repeater {
                    model: card.model.lineItems
                    delegate: ColumnLayout {
                        id: lineRow
                        required property int index
                        required property string lineId
                        required property string lineDescription
                        required property string quantityText
                        required property string quantityFixed
                        required property string rateText
                        required property string rateMoney
                        required property string amountMoney
                        objectName: "lineRow"
                        Layout.fillWidth: true
                        spacing: 0
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.leftMargin: 28
                            implicitHeight: 1
                            color: Theme.separator
                            visible: lineRow.index > 0
                        }
                        Loader {
                            Layout.fillWidth: true
                            Layout.margins: 8
                            sourceComponent: card.model.isDraft ? editable : readOnly
                        }
                        Component {
                            id: editable
                            EditableLineItemRow {
                                lineId: lineRow.lineId
                                lineDescription: lineRow.lineDescription
                                quantityText: lineRow.quantityText
                                rateText: lineRow.rateText
                                amountMoney: lineRow.amountMoney
                                lines: card.model.lineItems
                                onRemoveRequested: id => card.model.removeLineItem(id)
                            }
                        }
                        Component {
                            id: readOnly
                            ReadOnlyLineItemRow {
                                lineDescription: lineRow.lineDescription
                                quantityFixed: lineRow.quantityFixed
                                rateMoney: lineRow.rateMoney
                                amountMoney: lineRow.amountMoney
                            }
                        }
                    }
                }
            }
        }
    }
}
