import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// Records one payment: the balance, the amount (the whole balance at first), the day, a method and
// notes. Return in a field records while that is allowed; Escape cancels.
SheetFrame {
    id: sheet

    required property RecordPaymentModel model

    objectName: "recordPaymentSheet"
    title: "Record Payment"
    actionText: "Record Payment"
    actionObjectName: "recordPaymentAction"
    actionEnabled: sheet.model.canRecord
    // Taller while a message shows, so the form never hides it.
    width: 420
    height: sheet.model.validationError.length > 0 ? 480 : 440
    implicitWidth: 420
    implicitHeight: height
    maximumBodyHeight: height
    onCancelled: sheet.model.cancel()
    onAccepted: sheet.model.record()

    footerLeading: [
        Spinner { visible: sheet.model.isSaving }
    ]

    component Caption: PlainText {
        color: Theme.secondary
        font.pixelSize: Theme.calloutSize
    }

    RowLayout {
        Layout.fillWidth: true
        Caption { text: "Outstanding Balance" }
        Item { Layout.fillWidth: true }
        PlainText {
            objectName: "balanceText"
            text: sheet.model.balanceText
            font.pixelSize: Theme.bodySize
            font.family: "monospace"
            font.weight: Font.DemiBold
        }
    }
    SettingsCardDivider {}
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: "Amount" }
        TextField {
            objectName: "amountField"
            Layout.fillWidth: true
            focus: true
            placeholderText: "0.00"
            font.pixelSize: Theme.subheadlineSize
            font.family: "monospace"
            horizontalAlignment: TextInput.AlignRight
            text: sheet.model.amountText
            onTextEdited: sheet.model.amountText = text
            onAccepted: sheet.model.record()
            Accessible.name: "Amount"
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Caption { text: "Payment Date" }
        Item { Layout.fillWidth: true }
        DateField {
            objectName: "paymentDateField"
            implicitWidth: 180
            value: sheet.model.paidDate
            onPicked: day => sheet.model.paidDate = day
            Accessible.name: "Payment Date"
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: "Payment Method" }
        TextField {
            objectName: "paymentMethodField"
            Layout.fillWidth: true
            placeholderText: "e.g. Bank Transfer"
            font.pixelSize: Theme.bodySize
            text: sheet.model.paymentMethod
            onTextEdited: sheet.model.paymentMethod = text
            onAccepted: sheet.model.record()
            Accessible.name: "Payment Method"
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        Caption { text: "Notes" }
        TextArea {
            objectName: "paymentNotesField"
            Layout.fillWidth: true
            Layout.preferredHeight: 50
            font.pixelSize: Theme.calloutSize
            wrapMode: TextEdit.Wrap
            text: sheet.model.notes
            onTextChanged: if (activeFocus) sheet.model.notes = text
            Accessible.name: "Notes"
        }
    }
    // The message of a refused or failed recording, just above the buttons.
    PlainText {
        objectName: "validationError"
        visible: text.length > 0
        Layout.fillWidth: true
        text: sheet.model.validationError
        color: Theme.error
        font.pixelSize: Theme.calloutSize
        wrapMode: Text.WordWrap
    }
}
