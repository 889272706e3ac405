import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Controls
import Velto.Workspace

// The screen's alerts: "Error", "Invite", and the two confirmations of the roster's actions.
// Each follows its text in the model; Escape and the cancel button dismiss, Return confirms.
Item {
    id: host

    required property TeamMembersModel members

    component Alert: Dialog {
        id: alert
        property string message
        property string cancelText: "OK"
        property string actionText
        property bool shown: false
        onShownChanged: shown ? open() : close()
        signal confirmed
        signal dismissed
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
            Keys.onReturnPressed: alert.actionText.length > 0 ? alert.accept() : alert.reject()
            Keys.onEnterPressed: alert.actionText.length > 0 ? alert.accept() : alert.reject()
            PlainText {
                id: messageText
                width: 340
                text: alert.message
                wrapMode: Text.WordWrap
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "alertCancel"
                text: alert.cancelText
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
            Button {
                objectName: "alertConfirm"
                visible: alert.actionText.length > 0
                text: alert.actionText
                highlighted: true
                destructive: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            }
        }
    }

    Alert {
        objectName: "errorAlert"
        title: "Error"
        shown: host.members.errorMessage.length > 0
        message: host.members.errorMessage
        onDismissed: host.members.dismissError()
    }
    Alert {
        objectName: "inviteAlert"
        title: "Invite"
        shown: host.members.inviteStatusMessage.length > 0
        message: host.members.inviteStatusMessage
        onDismissed: host.members.dismissInviteStatus()
    }
    Alert {
        objectName: "removeMemberAlert"
        title: "Remove Member?"
        shown: host.members.removalMessage.length > 0
        message: host.members.removalMessage
        cancelText: "Cancel"
        actionText: "Remove"
        onConfirmed: host.members.confirmRemoval()
        onDismissed: host.members.dismissConfirmation()
    }
    Alert {
        objectName: "cancelInviteAlert"
        title: "Cancel Invite?"
        shown: host.members.cancellationMessage.length > 0
        message: host.members.cancellationMessage
        cancelText: "Keep Invite"
        actionText: "Cancel Invite"
        onConfirmed: host.members.confirmCancellation()
        onDismissed: host.members.dismissConfirmation()
    }
}
