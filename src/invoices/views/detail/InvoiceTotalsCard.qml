import QtQuick
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// Subtotal, tax and total; once money has come in, the payments and what is still owed (orange
// while owed, green when settled).
SettingsCardModifier {
    id: card

    required property InvoiceDetailModel model

    readonly property color settledColor: Theme.greenLabel
    readonly property color owedColor: Theme.orangeLabel

    objectName: "totalsCard"

    component TotalRow: RowLayout {
        property alias label: labelText.text
        property alias value: valueText.text
        property alias labelItem: labelText
        property alias valueItem: valueText
        Layout.fillWidth: true
        PlainText { id: labelText; color: Theme.secondary; font.pixelSize: Theme.bodySize }
        Item { Layout.fillWidth: true }
        PlainText { id: valueText; font.pixelSize: Theme.bodySize; font.family: "monospace" }
    }

    ColumnLayout {
        spacing: 6
        TotalRow { label: "Subtotal"; value: card.model.subtotalText }
        TotalRow {
            objectName: "taxRow"
            visible: card.model.showsTax
            label: card.model.taxLabel
            value: card.model.taxAmountText
        }
        SettingsCardDivider {}
        TotalRow {
            objectName: "totalRow"
            label: "Total"
            value: card.model.totalText
            labelItem.color: Theme.primary
            labelItem.font.pixelSize: Theme.titleSize
            labelItem.font.weight: Font.DemiBold
            valueItem.font.pixelSize: Theme.titleSize
            valueItem.font.weight: Font.Bold
        }
        TotalRow {
            objectName: "paymentsRow"
            visible: card.model.showsPayments
            label: "Payments"
            value: card.model.paymentsText
            valueItem.color: card.settledColor
        }
        SettingsCardDivider { visible: card.model.showsPayments }
        TotalRow {
            objectName: "balanceRow"
            visible: card.model.showsPayments
            label: "Outstanding Balance"
            value: card.model.balanceText
            labelItem.font.pixelSize: Theme.subheadlineSize
            labelItem.font.weight: Font.Medium
            labelItem.color: card.model.balanceSettled ? card.settledColor : card.owedColor
            valueItem.font.pixelSize: Theme.subheadlineSize
            valueItem.font.weight: Font.Bold
            valueItem.color: card.model.balanceSettled ? card.settledColor : card.owedColor
        }
    }
}
