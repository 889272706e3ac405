import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The foot of the invoice: the error line, the PDF buttons, Send Invoice, and Delete with the status
// actions.
SettingsCardModifier {
    id: bar

    required property InvoiceDetailModel model

    signal exportLocationNeeded(string name)

    objectName: "actionBar"

    component ActionButton: Button {
        font.pixelSize: Theme.bodySize
        font.weight: Font.Medium
    }

    ColumnLayout {
        spacing: 10
        PlainText {
            objectName: "updateError"
            visible: text.length > 0
            Layout.fillWidth: true
            text: bar.model.updateError
            color: Theme.error
            font.pixelSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
        PlainText {
            objectName: "notice"
            visible: text.length > 0
            Layout.fillWidth: true
            text: bar.model.notice
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
        PlainText {
            objectName: "syncWaiting"
            visible: text.length > 0
            Layout.fillWidth: true
            text: bar.model.syncWaitingText
            color: Theme.secondary
            font.pixelSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ActionButton {
                objectName: "exportPdfButton"
                visible: !bar.model.isGeneratingPDF
                text: "Export PDF"
                iconName: "file-arrow-down"
                onClicked: bar.model.exportPdf()
            }
            ActionButton {
                objectName: "previewPdfButton"
                visible: !bar.model.isGeneratingPDF
                text: "Preview PDF"
                iconName: "file-text"
                onClicked: bar.model.previewPdf()
            }
            Spinner { visible: bar.model.isGeneratingPDF }
            PlainText {
                objectName: "generatingPdf"
                visible: bar.model.isGeneratingPDF
                text: "Generating PDF…"
                color: Theme.secondary
                font.pixelSize: Theme.calloutSize
            }
            Item { Layout.fillWidth: true; implicitHeight: 28 }
        }
        RowLayout {
            Layout.fillWidth: true
            visible: !bar.model.isPaid
            spacing: 8
            UnavailableHint {
                reason: bar.model.isUpdating ? "" : "Sending is not available in this window."
                ActionButton {
                    objectName: "sendInvoiceButton"
                    enabled: bar.model.canOpenSendSheet && !bar.model.isUpdating
                    highlighted: true
                    text: "Send Invoice"
                    iconName: "paper-plane-tilt"
                    iconWeight: VeltoIconWeight.Fill
                    onClicked: bar.model.sendInvoiceTapped()
                }
            }
            Item { Layout.fillWidth: true }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ActionButton {
                objectName: "deleteButton"
                text: "Delete"
                iconName: "trash"
                destructive: true
                onClicked: bar.model.requestDelete()
            }
            Item { Layout.fillWidth: true }
            ActionButton {
                objectName: "markAsSentButton"
                visible: bar.model.isDraft
                enabled: !bar.model.isUpdating
                text: "Mark as Sent"
                iconName: "paper-plane-tilt"
                onClicked: bar.model.requestMarkAsSent()
            }
            ActionButton {
                objectName: "recordPaymentButton"
                visible: bar.model.isSent || bar.model.isOverdue
                enabled: !bar.model.isUpdating
                text: "Record Payment"
                iconName: "credit-card"
                onClicked: bar.model.requestRecordPayment()
            }
            ActionButton {
                objectName: "saveChangesButton"
                visible: bar.model.isDraft
                enabled: !bar.model.isUpdating
                highlighted: true
                text: "Save Changes"
                iconName: "check"
                onClicked: bar.model.saveChanges()
            }
        }
    }
}
