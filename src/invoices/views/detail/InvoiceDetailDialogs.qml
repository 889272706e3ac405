import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Invoices

// The screen's questions: delete, change of status, a client without e-mail, and the record-payment
// sheet. Escape cancels,
// Return takes the default button.
Item {
    id: host

    required property InvoiceDetailModel model

    component Question: Dialog {
        id: question
        property string message
        property string actionText
        property string cancelText: "Cancel"
        property bool destructive: false
        /// Follows the model; a binding on `visible` would break when the dialog closes itself.
        property bool shown: false
        onShownChanged: shown ? open() : close()
        signal confirmed
        signal dismissed
        anchors.centerIn: parent
        width: 420
        modal: true
        closePolicy: Popup.NoAutoClose
        focus: true
        onRejected: question.dismissed()
        // A popup takes no keys itself: its content does, Return for the default button.
        FocusScope {
            implicitWidth: 380
            implicitHeight: messageText.implicitHeight
            focus: true
            Keys.onEscapePressed: question.reject()
            Keys.onReturnPressed: question.actionText.length > 0 ? question.accept() : question.reject()
            Keys.onEnterPressed: question.actionText.length > 0 ? question.accept() : question.reject()
            PlainText {
                id: messageText
                // The dialog's width less its padding; tied to nothing that depends on the text.
                width: 380
                text: question.message
                wrapMode: Text.WordWrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "dialogCancel"
                text: question.cancelText
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "dialogConfirm"
                visible: question.actionText.length > 0
                text: question.actionText
                highlighted: true
                destructive: question.destructive
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
        onAccepted: question.confirmed()
    }

    Question {
        objectName: "deleteDialog"
        title: "Delete Invoice"
        shown: host.model.showDeleteConfirmation
        message: host.model.deleteMessage
        actionText: "Delete"
        destructive: true
        onConfirmed: host.model.confirmDelete()
        onDismissed: host.model.cancelDelete()
    }

    Question {
        objectName: "statusDialog"
        title: "Change Status"
        shown: host.model.showStatusChangeConfirmation
        message: host.model.statusChangeMessage
        actionText: host.model.statusChangeTitle
        onConfirmed: host.model.confirmStatusChange()
        onDismissed: host.model.cancelStatusChange()
    }

    Question {
        objectName: "noEmailDialog"
        title: "No Email Address"
        shown: host.model.showNoEmailAlert
        message: "Please add an email address to this client before sending the invoice."
        cancelText: "OK"
        onDismissed: host.model.dismissNoEmailAlert()
    }

    Popup {
        objectName: "recordPaymentPopup"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.NoAutoClose
        visible: host.model.paymentSheet !== null
        background: Item {}
        Overlay.modal: Rectangle { color: Qt.alpha(Theme.shadow, Theme.dark ? 0.4 : 0.2) }
        contentItem: Loader {
            focus: true
            active: host.model.paymentSheet !== null
            sourceComponent: RecordPaymentSheet {
                model: host.model.paymentSheet
                focus: true
            }
        }
    }
}
