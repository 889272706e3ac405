import QtQuick
import QtQuick.Controls
import Velto.Controls as Kit

// The idle question over the main window: open while the engine has a question; closing it in
// any other way than the two buttons keeps the time.
Item {
    id: root

    // The IdlePromptModel of the timer engine.
    required property QtObject model

    objectName: "idlePromptAlert"

    // Made when first shown, then kept.
    Kit.PopupLoader {
        anchors.fill: parent
        wanted: root.model.pending
        sourceComponent: Dialog {
            objectName: "idlePromptDialog"
            modal: true
            anchors.centerIn: parent
            width: Math.min(root.width - 80, 420)
            title: root.model.title
            visible: root.model.pending
            closePolicy: Popup.CloseOnEscape

            onClosed: root.model.dismiss()

            Label {
                width: parent.width
                text: root.model.alertMessage
                wrapMode: Text.WordWrap
            }

            footer: DialogButtonBox {
                Button {
                    objectName: "keepTimeButton"
                    text: "Keep Time"
                    DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                    onClicked: root.model.keepTime()
                }
                Button {
                    objectName: "discardIdleTimeButton"
                    text: "Discard Idle Time"
                    DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                    onClicked: root.model.discardIdleTime()
                }
            }
        }
    }
}
