import QtQuick
import QtQuick.Controls
import Velto.AIReports
import Velto.Controls

// The two delete confirmations. Escape and Cancel dismiss; Return confirms.
Item {
    id: host

    required property AIReportsScreenModel model

    component Alert: Dialog {
        id: alert
        property string message
        property string actionText
        property bool shown: false
        signal confirmed
        signal dismissed
        onShownChanged: shown ? open() : close()
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        closePolicy: Popup.NoAutoClose
        focus: true
        onRejected: alert.dismissed()
        onAccepted: alert.confirmed()
        FocusScope {
            implicitWidth: 340
            implicitHeight: messageText.implicitHeight
            focus: true
            Keys.onEscapePressed: alert.reject()
            Keys.onReturnPressed: alert.accept()
            Keys.onEnterPressed: alert.accept()
            PlainText {
                id: messageText
                objectName: "alertMessage"
                width: 340
                text: alert.message
                wrapMode: Text.Wrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "alertCancel"
                text: "Cancel"
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "alertConfirm"
                text: alert.actionText
                highlighted: true
                destructive: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }

    Alert {
        objectName: "deleteAlert"
        title: "Delete Report?"
        shown: host.model.showDeleteConfirmation
        message: host.model.deleteAlertMessage
        actionText: "Delete"
        onConfirmed: host.model.confirmDelete()
        onDismissed: host.model.cancelDelete()
    }
    Alert {
        objectName: "batchDeleteAlert"
        title: host.model.batchDeleteTitle
        shown: host.model.showBatchDeleteConfirmation
        message: host.model.batchDeleteMessage
        actionText: "Delete All"
        onConfirmed: host.model.performBatchDelete()
        onDismissed: host.model.cancelBatchDelete()
    }
}
