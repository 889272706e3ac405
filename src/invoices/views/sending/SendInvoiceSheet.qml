import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The send sheet, 480 wide, in the kit's sheet frame: the invoice's summary, the recipient with the
// client's address to use, the attachment note, the error row (Retry, or Save after an e-mail that
// went out), the re-send note; then the success view. Escape closes it; a running send carries on.
SheetFrame {
    id: root

    required property SendInvoiceSheetModel model
    signal closeRequested

    objectName: "sendInvoiceSheet"
    title: root.model.title
    actionText: root.model.showSuccessMessage ? "Done" : root.model.sendTitle
    actionObjectName: "sendButton"
    actionEnabled: root.model.showSuccessMessage || root.model.canSend
    width: 480
    height: root.model.isAlreadySent ? 460 : 420
    implicitWidth: 480
    implicitHeight: height
    maximumBodyHeight: height
    onCancelled: root.closeRequested()
    onAccepted: root.model.showSuccessMessage ? root.closeRequested() : root.model.handleSendTapped()
    Component.onCompleted: root.model.prefillRecipientEmail()

    footerLeading: [
        Spinner { visible: root.model.isSending; size: 12 },
        PlainText { visible: root.model.isSending; text: "Sending…"; font.pixelSize: Theme.calloutSize; color: Theme.secondary }
    ]

    component Note: Rectangle {
        id: note
        property color tint: Theme.blue
        property real fillOpacity: 0.06
        property real lineOpacity: 0
        default property alias items: noteRow.data
        Layout.fillWidth: true
        implicitHeight: noteRow.implicitHeight + 24
        radius: Theme.rowRadius
        color: Qt.alpha(tint, fillOpacity)
        border.width: lineOpacity > 0 ? 1 : 0
        border.color: Qt.alpha(tint, lineOpacity)
        RowLayout {
            id: noteRow
            x: 12
            y: 12
            width: note.width - 24
            spacing: 8
        }
    }

    // Summary
    Rectangle {
        visible: !root.model.showSuccessMessage
        Layout.fillWidth: true
        implicitHeight: summary.implicitHeight + 24
        radius: Theme.rowRadius
        color: Theme.cardBackground
        border.width: 1
        border.color: Qt.alpha(Theme.primary, 0.15)
        ColumnLayout {
            id: summary
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            PlainText { text: "INVOICE SUMMARY"; font.pixelSize: Theme.captionSize; font.weight: Font.DemiBold; color: Theme.secondary }
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    PlainText { objectName: "summaryNumber"; text: root.model.invoiceTitle; font.pixelSize: Theme.subheadlineSize; font.weight: Font.DemiBold }
                    PlainText { Layout.fillWidth: true; text: root.model.clientName; font.pixelSize: Theme.calloutSize; color: Theme.secondary; elide: Text.ElideRight }
                }
                PlainText { objectName: "summaryAmount"; text: root.model.amountText; font.pixelSize: Theme.title3Size; font.weight: Font.Bold; font.family: "monospace" }
            }
        }
    }

    // Recipient
    ColumnLayout {
        visible: !root.model.showSuccessMessage
        Layout.fillWidth: true
        spacing: 4
        PlainText { text: "Recipient Email"; font.pixelSize: Theme.calloutSize; color: Theme.secondary }
        TextField {
            id: recipient
            objectName: "recipientField"
            Layout.fillWidth: true
            focus: true
            enabled: !root.model.isSending
            placeholderText: "billing@client.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoPredictiveText
            text: root.model.recipientEmail
            onTextEdited: root.model.recipientEmail = text
        }
        PlainText {
            objectName: "emailError"
            visible: text.length > 0
            text: root.model.emailValidationError
            font.pixelSize: Theme.captionSize
            color: Theme.error
        }
        RowLayout {
            visible: root.model.clientEmail.length > 0
            spacing: 4
            VeltoPhIcon { icon: "user"; weight: VeltoIconWeight.Fill; size: 10; foreground: Theme.secondary }
            PlainText { text: "Client email: " + root.model.clientEmail; font.pixelSize: Theme.captionSize; color: Theme.secondary }
            Button {
                objectName: "useClientEmailButton"
                text: "Use"
                flat: true
                font.pixelSize: Theme.captionSize
                implicitHeight: 20
                enabled: !root.model.isSending
                onClicked: root.model.useClientEmail()
            }
        }
    }

    // Attachment
    Note {
        visible: !root.model.showSuccessMessage
        VeltoPhIcon { Layout.alignment: Qt.AlignTop; icon: "file-text"; weight: VeltoIconWeight.Fill; size: 14; foreground: Theme.blue }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            PlainText { text: "PDF invoice will be attached"; font.pixelSize: Theme.calloutSize; font.weight: Font.DemiBold }
            PlainText {
                Layout.fillWidth: true
                text: "The attached PDF is the invoice of record and matches the local preview/export format."
                font.pixelSize: Theme.calloutSize
                color: Theme.secondary
                wrapMode: Text.WordWrap
            }
        }
    }

    // Error
    Note {
        objectName: "errorRow"
        visible: !root.model.showSuccessMessage && root.model.errorMessage.length > 0
        tint: Theme.error
        fillOpacity: 0.08
        lineOpacity: 0.3
        VeltoPhIcon { icon: "warning"; weight: VeltoIconWeight.Fill; size: 14; foreground: Theme.error }
        PlainText {
            objectName: "errorMessage"
            Layout.fillWidth: true
            text: root.model.errorMessage
            font.pixelSize: Theme.calloutSize
            wrapMode: Text.WordWrap
        }
        Button {
            objectName: "retryButton"
            visible: root.model.errorAction.length > 0
            text: root.model.errorAction
            font.pixelSize: Theme.calloutSize
            implicitHeight: 24
            onClicked: root.model.retry()
        }
    }

    // Re-send
    Note {
        visible: !root.model.showSuccessMessage && root.model.isAlreadySent
        lineOpacity: 0.2
        VeltoPhIcon { icon: "info"; weight: VeltoIconWeight.Fill; size: 14; foreground: Theme.blue }
        PlainText {
            Layout.fillWidth: true
            text: "This invoice has already been sent. Re-sending will email it again."
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            wrapMode: Text.WordWrap
        }
    }

    // Success
    ColumnLayout {
        objectName: "successView"
        visible: root.model.showSuccessMessage
        Layout.fillWidth: true
        Layout.topMargin: 24
        spacing: 16
        VeltoPhIcon { Layout.alignment: Qt.AlignHCenter; icon: "check-circle"; weight: VeltoIconWeight.Fill; size: 48; foreground: Theme.green }
        PlainText { Layout.alignment: Qt.AlignHCenter; text: "Invoice Sent!"; font.pixelSize: Theme.largeTitleSize; font.weight: Font.DemiBold }
        PlainText {
            objectName: "successText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.model.successText
            font.pixelSize: Theme.bodySize
            color: Theme.secondary
            wrapMode: Text.WordWrap
        }
        PlainText {
            objectName: "successNote"
            visible: text.length > 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.model.successNote
            font.pixelSize: Theme.calloutSize
            color: Theme.secondary
            wrapMode: Text.WordWrap
        }
    }

    Dialog {
        objectName: "resendConfirmation"
        modal: true
        anchors.centerIn: parent
        width: 360
        title: "Re-send Invoice?"
        visible: root.model.showResendConfirmation
        closePolicy: Popup.CloseOnEscape
        onClosed: root.model.showResendConfirmation = false
        Label {
            width: parent.width
            text: "This invoice has already been sent. Do you want to send it again to the same or a different recipient?"
            wrapMode: Text.WordWrap
        }
        footer: DialogButtonBox {
            Button {
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: root.model.showResendConfirmation = false
            }
            Button {
                objectName: "confirmResendButton"
                text: "Re-send"
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: root.model.confirmResend()
            }
        }
    }
}
